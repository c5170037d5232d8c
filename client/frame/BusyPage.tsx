// The empty busy page of `chargement`, also shown by screens waiting for the local session.
export function BusyPage() {
  return (
    <div className="busy-page" role="status" aria-live="polite" aria-label="Chargement">
      <div className="busy-page__spinner" aria-hidden="true" />
    </div>
  );
}
