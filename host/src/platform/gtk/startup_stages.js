// Forwards the page's start-up stages to the message handler `pelmarStages` once the first
// real screen is painted, each as "name epoch-milliseconds [screen]": the navigation's start
// and its page served (from the navigation timeline), then the interface's own `pelmar-` marks.
(() => {
  const handler = globalThis.webkit?.messageHandlers?.pelmarStages;
  if (!handler) return;
  const at = (ms) => (performance.timeOrigin + ms).toFixed(3);
  new PerformanceObserver((list, observer) => {
    if (list.getEntriesByName('pelmar-first-screen').length === 0) return;
    observer.disconnect();
    handler.postMessage(`navigation-start ${at(0)}`);
    const page = performance.getEntriesByType('navigation')[0];
    if (page && page.responseEnd > 0) handler.postMessage(`page-served ${at(page.responseEnd)}`);
    for (const mark of performance.getEntriesByType('mark')) {
      if (!mark.name.startsWith('pelmar-')) continue;
      const screen = typeof mark.detail?.screen === 'string' ? ` ${mark.detail.screen}` : '';
      handler.postMessage(`${mark.name.slice('pelmar-'.length)} ${at(mark.startTime)}${screen}`);
    }
  }).observe({ type: 'mark', buffered: true });
})();
