import { useState } from 'react';
import {
  Button as AriaButton,
  ComboBox,
  Input,
  Label,
  ListBox,
  ListBoxItem,
  Popover,
  Text,
} from 'react-aria-components';
import { clientMatches } from './clientSearch';
import type { Client } from './clientRecord';
import './clients.css';

// The client of a document, found by typing: a part of the name, the town or the e-mail
// narrows the list; the last entry creates a new client. A combobox of React Aria, so the
// arrows, Enter and Escape work as the platform's own.

const NEW_CLIENT = '__nouveau-client__';

export function ClientPicker({
  clients,
  value,
  onChange,
  onNew,
  newDisabled = false,
  isDisabled = false,
}: {
  clients: readonly Client[];
  value: string | null;
  onChange: (clientId: string | null) => void;
  /** "+ Nouveau client": opens the client form. */
  onNew: () => void;
  newDisabled?: boolean;
  isDisabled?: boolean;
}) {
  const chosen = clients.find((c) => c.id === value) ?? null;
  const [typed, setTyped] = useState<string | null>(null);
  // The input shows the chosen client until the owner types; only what is typed filters.
  const shownText = typed ?? chosen?.name ?? '';
  const shown = typed === null ? clients : clients.filter((c) => clientMatches(c, typed));
  const entries = [...shown.map((c) => ({ id: c.id, client: c })), { id: NEW_CLIENT, client: null }];
  return (
    <ComboBox
      className="ui-field client-picker"
      items={entries}
      selectedKey={value}
      inputValue={shownText}
      onInputChange={(text) => setTyped(text === (chosen?.name ?? '') ? null : text)}
      onSelectionChange={(key) => {
        setTyped(null);
        if (key === NEW_CLIENT) onNew();
        else if (key !== null) onChange(String(key));
      }}
      disabledKeys={newDisabled ? [NEW_CLIENT] : []}
      isDisabled={isDisabled}
      menuTrigger="focus"
      allowsEmptyCollection
    >
      <Label className="ui-field__label">Client</Label>
      <div className="client-picker__control">
        <Input className="ui-field__input" placeholder="Choisir un client" />
        <AriaButton className="client-picker__toggle" aria-label="Voir les clients">
          ▾
        </AriaButton>
      </div>
      <Popover className="client-picker__popover" placement="bottom start">
        <ListBox className="client-picker__list">
          {(entry: (typeof entries)[number]) =>
            entry.client ? (
              <ListBoxItem id={entry.id} textValue={entry.client.name} className="client-picker__option">
                <Text slot="label">{entry.client.name}</Text>
                {entry.client.city || entry.client.email ? (
                  <Text slot="description" className="client-picker__detail">
                    {[entry.client.city, entry.client.email].filter(Boolean).join(' · ')}
                  </Text>
                ) : null}
              </ListBoxItem>
            ) : (
              <ListBoxItem
                id={NEW_CLIENT}
                textValue="+ Nouveau client"
                className="client-picker__option client-picker__new"
              >
                + Nouveau client
              </ListBoxItem>
            )
          }
        </ListBox>
      </Popover>
    </ComboBox>
  );
}
