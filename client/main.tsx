import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './assets/app.css';
import { BusyPage } from './frame/BusyPage';
import { loadPdfRenderer } from './sales/pdf/loadPdfRenderer';

const root = document.getElementById('root');
if (!root) throw new Error('Élément #root introuvable');

// Facilities of the page that screens receive from the frame rather than import.
export const facilities = { loadPdfRenderer };

createRoot(root).render(
  <StrictMode>
    <BusyPage />
  </StrictMode>,
);
