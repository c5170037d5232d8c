// The PNG sent for a signature: drawn centred on a canvas of bounded size, shrunk by a
// quarter until the file fits, and encoded in Base64 over the whole file at once.
import type { InkImage } from './ink';

export const PNG_LIMITS = {
  maxWidth: 2000,
  maxHeight: 1000,
  minWidth: 50,
  minHeight: 20,
  maxBytes: 204_800,
  shrink: 0.75,
  attempts: 8,
} as const;

/** One attempt: the canvas size and where the scaled image sits on it. */
export type Placement = {
  canvasWidth: number;
  canvasHeight: number;
  x: number;
  y: number;
  width: number;
  height: number;
};

/** Draws the image as placed and returns the PNG bytes (a canvas in the program, a fake in tests). */
export type PngEncoder = (image: InkImage, placement: Placement) => Promise<Uint8Array>;

export function placementAt(image: InkImage, scale: number): Placement {
  const width = Math.round(image.width * scale);
  const height = Math.round(image.height * scale);
  const canvasWidth = Math.max(PNG_LIMITS.minWidth, width);
  const canvasHeight = Math.max(PNG_LIMITS.minHeight, height);
  return {
    canvasWidth,
    canvasHeight,
    x: Math.floor((canvasWidth - width) / 2),
    y: Math.floor((canvasHeight - height) / 2),
    width,
    height,
  };
}

/** The Base64 text of a PNG at most 204,800 bytes long, or null after eight files too large. */
export async function signaturePngBase64(image: InkImage, encode: PngEncoder): Promise<string | null> {
  let scale = Math.min(1, PNG_LIMITS.maxWidth / image.width, PNG_LIMITS.maxHeight / image.height);
  for (let attempt = 0; attempt < PNG_LIMITS.attempts; attempt++) {
    const bytes = await encode(image, placementAt(image, scale));
    if (bytes.length <= PNG_LIMITS.maxBytes) return base64OfBytes(bytes);
    scale *= PNG_LIMITS.shrink;
  }
  return null;
}

/**
 * Base64 of the whole file. The bytes are turned into text in chunks (to stay within the
 * argument limit of `fromCharCode`), but encoded once: chunks encoded apart would carry
 * padding inside the text and corrupt the image.
 */
export function base64OfBytes(bytes: Uint8Array): string {
  let binary = '';
  for (let at = 0; at < bytes.length; at += 32_768) {
    binary += String.fromCharCode(...bytes.subarray(at, at + 32_768));
  }
  return btoa(binary);
}
