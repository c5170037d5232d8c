import { useEffect, useState } from 'react';

/** An image the service serves (signature, stamp) as an object address; null while absent or failed. */
export function useImage(load: (() => Promise<Blob | null>) | null): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!load) return undefined;
    let live = true;
    let made: string | null = null;
    load()
      .then((blob) => {
        if (!live || !blob) return;
        made = URL.createObjectURL(blob);
        setUrl(made);
      })
      .catch(() => undefined);
    return () => {
      live = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [load]);
  return url;
}
