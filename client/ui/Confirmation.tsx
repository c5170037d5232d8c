import { Button } from './Button';
import { Message } from './Message';
import { Actions } from './Page';

/** A question shown above a page's content before a step that cannot be taken back: its yes button, and "Non". */
export function Confirmation({
  text,
  yes,
  onYes,
  onNo,
}: {
  text: string;
  yes: string;
  onYes: () => void;
  onNo: () => void;
}) {
  return (
    <Message tone="pending">
      <p>{text}</p>
      <Actions>
        <Button variant="primary" onPress={onYes}>
          {yes}
        </Button>
        <Button onPress={onNo}>Non</Button>
      </Actions>
    </Message>
  );
}
