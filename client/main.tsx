import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/app.css';
import { AppFrame } from './frame/AppFrame';
import { createFrameCore, formatClockTime } from './frame/coreBindings';
import { answerHostClosing, isNativeShell, pendingSaves, serviceBaseUrl } from './core';
import { loadPdfRenderer } from './sales/pdf/loadPdfRenderer';
import { STARTUP_MARKS } from './frame/startupMarks';

performance.mark(STARTUP_MARKS.scriptEvaluated);

const root = document.getElementById('root');
if (!root) throw new Error('Élément #root introuvable');

// Facilities of the page that screens receive from the frame rather than import.
export const facilities = { loadPdfRenderer };

// Inside the desktop host the frame uses the desktop layout. Downloads are offered everywhere:
// the host saves them where the owner chooses.
const inHost = isNativeShell();

// The host announces the window's close and waits for the saves still waiting their quiet time.
answerHostClosing(pendingSaves);

createRoot(root).render(
  <StrictMode>
    <AppFrame
      core={createFrameCore({ baseUrl: serviceBaseUrl })}
      layout={inHost ? 'desktop' : 'mobile'}
      formatTime={formatClockTime}
    />
  </StrictMode>,
);
