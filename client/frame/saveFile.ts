// Saves a file the service answered under the given name, through the web view's download; every screen that downloads goes through it.
export function saveFile(file: Blob, name: string): void {
  const url = URL.createObjectURL(file);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own copy by then; the address is let go a little later.
  setTimeout(() => URL.revokeObjectURL(url), 30_000);
}
