// Acting on the interface inside the host as its owner does: elements found by what they show,
// pressed with the pointer and typed into with the keyboard, through WebDriver's own commands,
// so that the web view receives the events a person's hand gives it.
import { KEYS, type WebDriverSession } from './webdriver';

/** `text` as an XPath string literal, whatever quotes it holds. */
export function xpathText(text: string): string {
  if (!text.includes("'")) return `'${text}'`;
  if (!text.includes('"')) return `"${text}"`;
  return `concat(${text
    .split("'")
    .map((part) => `'${part}'`)
    .join(`, "'", `)})`;
}

/** Finds the element at `xpath` and clicks it, once it is there and can be clicked. */
export async function clickAt(session: WebDriverSession, xpath: string, timeoutMs?: number): Promise<void> {
  await session.until(
    async () => {
      await session.click(await session.findElement('xpath', xpath));
      return true;
    },
    Boolean,
    xpath,
    timeoutMs,
  );
}

/** Presses the enabled button that reads `name`. */
export async function press(session: WebDriverSession, name: string): Promise<void> {
  await clickAt(session, `//button[normalize-space()=${xpathText(name)} and not(@disabled)]`);
}

/** Types `value` over what the field named by `label` holds, as the owner does: all selected, then typed. */
export async function fill(session: WebDriverSession, label: string, value: string): Promise<void> {
  const xpath = `//*[@id=//label[normalize-space()=${xpathText(label)}]/@for]`;
  // Control+A selects what the field holds; WebDriver's own clearing would leave React's state behind.
  const keys = `${KEYS.control}a${KEYS.control}${value === '' ? KEYS.backspace : value}`;
  await session.until(
    async () => {
      await session.sendKeys(await session.findElement('xpath', xpath), keys);
      return true;
    },
    Boolean,
    xpath,
  );
}

/**
 * Everything the page shows as text. Read by a script: WebKitWebDriver's element text leaves
 * out text a person sees in an element that clips its overflow (the sidebar's company name).
 */
export async function shownText(session: WebDriverSession): Promise<string> {
  return session.execute<string>('return document.body.innerText');
}

/** Waits until the page shows `text` somewhere. */
export async function waitForText(session: WebDriverSession, text: string, timeoutMs = 15_000): Promise<void> {
  await session.until(
    () => shownText(session),
    (shown) => shown.includes(text),
    `the text ${JSON.stringify(text)}`,
    timeoutMs,
  );
}

/** Waits until one of the page's fields holds `value`. */
export async function waitForFieldValue(session: WebDriverSession, value: string): Promise<void> {
  await session.until(
    async () => {
      const values = [];
      for (const input of await session.findElements('css selector', 'input, textarea'))
        values.push(await session.property<string>(input, 'value'));
      return values;
    },
    (values) => values.includes(value),
    `a field holding ${JSON.stringify(value)}`,
  );
}

export async function frameKind(session: WebDriverSession): Promise<string | null> {
  const [frame] = await session.findElements('css selector', '[data-frame-kind]');
  return frame ? session.attribute(frame, 'data-frame-kind') : null;
}
