import { Button, Dialog } from '../../ui';

// The question before a draft is deleted, shared by the invoice and deposit editors.
export function ConfirmDelete({
  question,
  keepLabel,
  isOpen,
  onClose,
  onConfirm,
}: {
  question: string;
  keepLabel: string;
  isOpen: boolean;
  onClose: () => void;
  onConfirm: () => void;
}) {
  return (
    <Dialog
      title={question}
      isOpen={isOpen}
      onClose={onClose}
      actions={
        <>
          <Button onPress={onClose}>{keepLabel}</Button>
          <Button variant="primary" onPress={onConfirm}>
            Oui, supprimer
          </Button>
        </>
      }
    >
      {null}
    </Dialog>
  );
}
