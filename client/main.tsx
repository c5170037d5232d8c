// First: it sets how schemas are made, before any module makes one.
import './core/schemaSettings';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/app.css';
import { program } from './app';
import { AppFrame, createFrameCore, formatClockTime } from './frame';
import { answerHostClosing, isNativeShell, pendingSaves, serviceBaseUrl } from './core';
import { loadPdfRenderer } from './sales/pdf/loadPdfRenderer';
import { claimPressableStyle } from './ui';
import { STARTUP_MARKS } from './frame/startupMarks';

performance.mark(STARTUP_MARKS.scriptEvaluated);

const root = document.getElementById('root');
if (!root) throw new Error('Élément #root introuvable');

// Facilities of the page that screens receive from the frame rather than import.
export const facilities = { loadPdfRenderer };

// Inside the desktop host the frame uses the desktop layout. Downloads are offered everywhere:
// the host saves them where the owner chooses.
const inHost = isNativeShell();

// The page runs under the host's content policy, which refuses the styles libraries add inline.
claimPressableStyle();

// The host announces the window's close and waits for the saves still waiting their quiet time.
answerHostClosing(pendingSaves);

createRoot(root).render(
  <StrictMode>
    <AppFrame
      core={createFrameCore({ baseUrl: serviceBaseUrl })}
      program={program}
      layout={inHost ? 'desktop' : 'mobile'}
      formatTime={formatClockTime}
    />
  </StrictMode>,
);
