// react-aria gives pressable elements their touch behaviour with a <style> element it adds to the
// page unless one with this id is there already. The host's content policy refuses inline styles,
// so ui.css carries that rule, and this placeholder tells react-aria it is there.
const PRESSABLE_STYLE_ID = 'react-aria-pressable-style';

export function claimPressableStyle(doc: Document = document): void {
  if (doc.getElementById(PRESSABLE_STYLE_ID)) return;
  const placeholder = doc.createElement('meta');
  placeholder.id = PRESSABLE_STYLE_ID;
  doc.head.append(placeholder);
}
