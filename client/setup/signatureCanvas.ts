// The browser side of the signature: the drawing frame's pixels, the photo decoded with
// its orientation and reduced before isolation, and the canvas PNG encoder.
import { isolateInk, type InkImage } from './ink';
import type { PngEncoder } from './signaturePng';

export const FRAME = { width: 600, height: 220 } as const;
export const PHOTO_MAX_WIDTH = 1600;

/** A pointer position in frame pixels, from its offset in the frame as displayed. */
export function framePoint(
  clientX: number,
  clientY: number,
  rect: { left: number; top: number; width: number; height: number },
) {
  return {
    x: ((clientX - rect.left) / rect.width) * FRAME.width,
    y: ((clientY - rect.top) / rect.height) * FRAME.height,
  };
}

export function canvasInk(canvas: HTMLCanvasElement): InkImage | null {
  const context = canvas.getContext('2d');
  if (!context) return null;
  const data = context.getImageData(0, 0, canvas.width, canvas.height);
  return isolateInk(data.data, canvas.width, canvas.height);
}

type Decoded = { source: CanvasImageSource; width: number; height: number; release(): void };

/** The picture upright as taken; web views without the orientation option decode through an image element, which applies it. */
async function decodePicture(file: Blob): Promise<Decoded | null> {
  try {
    const bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
    return { source: bitmap, width: bitmap.width, height: bitmap.height, release: () => bitmap.close() };
  } catch {
    const url = URL.createObjectURL(file);
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      return { source: image, width: image.naturalWidth, height: image.naturalHeight, release: () => undefined };
    } catch {
      return null;
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}

/** The ink of a photo, or null when it cannot be decoded or shows no signature. */
export async function photoInk(file: Blob): Promise<InkImage | null> {
  const picture = await decodePicture(file);
  if (!picture || picture.width === 0) return null;
  const scale = Math.min(1, PHOTO_MAX_WIDTH / picture.width);
  const width = Math.max(1, Math.round(picture.width * scale));
  const height = Math.max(1, Math.round(picture.height * scale));
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.drawImage(picture.source, 0, 0, width, height);
  picture.release();
  return isolateInk(context.getImageData(0, 0, width, height).data, width, height);
}

export const canvasPngEncoder: PngEncoder = async (image, placement) => {
  const source = document.createElement('canvas');
  source.width = image.width;
  source.height = image.height;
  source
    .getContext('2d')!
    .putImageData(new ImageData(new Uint8ClampedArray(image.pixels), image.width, image.height), 0, 0);
  const canvas = document.createElement('canvas');
  canvas.width = placement.canvasWidth;
  canvas.height = placement.canvasHeight;
  canvas.getContext('2d')!.drawImage(source, placement.x, placement.y, placement.width, placement.height);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('PNG encoding failed');
  return new Uint8Array(await blob.arrayBuffer());
};

/** A URL showing the isolated ink, for the photo's result in place of the frame. */
export function inkPreviewUrl(image: InkImage): string {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  canvas
    .getContext('2d')!
    .putImageData(new ImageData(new Uint8ClampedArray(image.pixels), image.width, image.height), 0, 0);
  return canvas.toDataURL('image/png');
}
