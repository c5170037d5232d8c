// The signature step: the stamp made by the service, a drawing frame or a photo, and the
// PNG sent for the signature.
import { useEffect, useRef, useState } from 'react';
import { Actions, Button } from '../ui';
import { useCall, useFrame } from '../frame';
import type { InkImage } from './ink';
import { STEP_TITLES } from './journey';
import { canvasInk, canvasPngEncoder, FRAME, framePoint, inkPreviewUrl, photoInk } from './signatureCanvas';
import { signaturePngBase64 } from './signaturePng';
import { StepPage } from './StepPage';

export const NO_SIGNATURE_ON_PHOTO =
  "Nous n'avons pas trouvé de signature sur cette photo. Essayez sur une feuille blanche, bien éclairée.";
export const SIGNATURE_TOO_SMALL = 'Votre signature est trop petite. Signez en prenant toute la place.';

export function SignatureStep({
  number,
  onDone,
  alone,
}: {
  number: number | null;
  onDone: () => void;
  alone: boolean;
}) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const call = useCall('general');
  const processing = useCall('general');
  const [stamp, setStamp] = useState<string | null>(null);
  const [hasInk, setHasInk] = useState(false);
  const [photo, setPhoto] = useState<{ ink: InkImage; url: string } | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const last = useRef<{ x: number; y: number } | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const running = processing.busy || call.busy;
  const stampReading = useCall('general');

  useEffect(() => {
    let url: string | null = null;
    void stampReading.read(() => api.stampBlob(), {
      done: (blob) => {
        if (!blob) return;
        url = URL.createObjectURL(blob);
        setStamp(url);
      },
      failure: () => null,
    });
    return () => {
      if (url) URL.revokeObjectURL(url);
    };
    // The stamp is fetched once when the step opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const context = canvas.current?.getContext('2d');
    if (!context) return;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, FRAME.width, FRAME.height);
    context.strokeStyle = '#1a1a1a';
    context.lineWidth = 3;
    context.lineCap = 'round';
    context.lineJoin = 'round';
  }, [photo]);

  const segment = (from: { x: number; y: number }, to: { x: number; y: number }) => {
    const context = canvas.current?.getContext('2d');
    if (!context) return;
    context.beginPath();
    context.moveTo(from.x, from.y);
    context.lineTo(to.x, to.y);
    context.stroke();
  };
  const pointAt = (e: React.PointerEvent<HTMLCanvasElement>) =>
    framePoint(e.clientX, e.clientY, e.currentTarget.getBoundingClientRect());

  const clear = () => {
    setMessage(null);
    setPhoto(null);
    setHasInk(false);
    const context = canvas.current?.getContext('2d');
    if (context) {
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, FRAME.width, FRAME.height);
    }
  };

  const takePhoto = async (file: File | undefined) => {
    if (picker.current) picker.current.value = '';
    if (!file) return;
    setMessage(null);
    await processing.run(
      () => photoInk(file).catch(() => null),
      (ink) => {
        if (!ink) setMessage(NO_SIGNATURE_ON_PHOTO);
        else setPhoto({ ink, url: inkPreviewUrl(ink) });
      },
    );
  };

  const save = async () => {
    setMessage(null);
    const ink = photo?.ink ?? (canvas.current ? canvasInk(canvas.current) : null);
    if (!ink) {
      setMessage(SIGNATURE_TOO_SMALL);
      return;
    }
    const source = photo ? 'PHOTO' : 'DRAWN';
    const encoded = await processing.run(() => signaturePngBase64(ink, canvasPngEncoder));
    if (!encoded?.ok) return;
    const png = encoded.value;
    if (!png) {
      setMessage(photo ? NO_SIGNATURE_ON_PHOTO : SIGNATURE_TOO_SMALL);
      return;
    }
    void call.run(() => api.saveSignature({ imagePngBase64: png, source }), onDone);
  };

  return (
    <StepPage title={STEP_TITLES.SIGNATURE} number={number} error={message ?? processing.error ?? call.error}>
      {stamp ? (
        <div className="setup-stamp">
          <p>Votre tampon, fait à partir de vos informations :</p>
          <img src={stamp} alt="Tampon de votre entreprise" />
        </div>
      ) : null}
      <p>Signez dans le cadre, ou prenez en photo votre signature sur une feuille blanche.</p>
      {photo ? (
        <img className="setup-signature-result" src={photo.url} alt="Votre signature" />
      ) : (
        <canvas
          ref={canvas}
          className="setup-signature-frame"
          width={FRAME.width}
          height={FRAME.height}
          role="img"
          aria-label="Zone de signature"
          onPointerDown={(e) => {
            try {
              e.currentTarget.setPointerCapture(e.pointerId);
            } catch {
              // A pointer the web view cannot capture still draws while it stays over the frame.
            }
            const p = pointAt(e);
            segment(p, { x: p.x + 0.01, y: p.y });
            last.current = p;
            setHasInk(true);
          }}
          onPointerMove={(e) => {
            if (!last.current) return;
            const p = pointAt(e);
            segment(last.current, p);
            last.current = p;
          }}
          onPointerUp={() => (last.current = null)}
          onPointerCancel={() => (last.current = null)}
          onLostPointerCapture={() => (last.current = null)}
        />
      )}
      <Actions>
        <Button onPress={clear} isDisabled={running}>
          Effacer
        </Button>
        <label className={`ui-button ui-button--secondary${running ? ' is-disabled' : ''}`}>
          Prendre une photo
          <input
            ref={picker}
            type="file"
            accept="image/*"
            capture="environment"
            aria-label="Photo de votre signature"
            disabled={running}
            className="setup-visually-hidden"
            onChange={(e) => void takePhoto(e.currentTarget.files?.[0])}
          />
        </label>
      </Actions>
      <p className="setup-note">
        Seul vous pouvez voir et utiliser votre signature. Pelmar ne l'appose jamais sans votre clic.
      </p>
      <Actions>
        <Button
          variant="primary"
          onPress={() => void save()}
          isDisabled={running || !(hasInk || photo)}
          isBusy={call.busy}
        >
          Enregistrer ma signature
        </Button>
        {alone ? (
          <Button variant="plain" onPress={onDone} isDisabled={running}>
            Retour
          </Button>
        ) : (
          <Button
            variant="plain"
            onPress={() => void call.run(() => api.deferSignature(), onDone)}
            isDisabled={running}
          >
            Plus tard
          </Button>
        )}
      </Actions>
    </StepPage>
  );
}
