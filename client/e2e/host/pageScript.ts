// Acting on the interface inside the host through script execution: press a button by
// its text, fill a field by its label, read what is shown. The interface's buttons
// answer virtual clicks like real ones.
import type { WebDriverSession } from './webdriver';

export async function press(session: WebDriverSession, name: string): Promise<void> {
  await session.waitFor<boolean>(
    `const b = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)} && !b.disabled);
     if (b) b.click();
     return !!b;`,
    Boolean,
  );
}

export async function fill(session: WebDriverSession, label: string, value: string): Promise<void> {
  await session.waitFor<boolean>(
    `const l = [...document.querySelectorAll('label')].find((l) => l.textContent.trim() === ${JSON.stringify(label)});
     const input = l && document.getElementById(l.htmlFor);
     if (!input) return false;
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, ${JSON.stringify(value)});
     input.dispatchEvent(new Event('input', { bubbles: true }));
     return true;`,
    Boolean,
  );
}

/** Waits until the page shows `text` somewhere. */
export async function waitForText(session: WebDriverSession, text: string, timeoutMs = 15_000): Promise<void> {
  await session.waitFor<boolean>(`return document.body.innerText.includes(${JSON.stringify(text)})`, Boolean, timeoutMs);
}

export async function frameKind(session: WebDriverSession): Promise<string | null> {
  return session.execute<string | null>(`return document.querySelector('[data-frame-kind]')?.dataset.frameKind ?? null`);
}
