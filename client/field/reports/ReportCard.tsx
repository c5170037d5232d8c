// One report on the owner's mission sheet: its heading line and, for a voice note, what its
// transcript says (the files themselves, the player and the suggestion cards come later).
import type { MissionReport } from '../../core';
import { reportLine, transcriptText } from './reportList';

export function ReportCard({ report, timeZone }: { report: MissionReport; timeZone: string | null }) {
  const transcript = transcriptText(report);
  return (
    <article className="mission-report" aria-label={reportLine(report, timeZone)}>
      <p className="mission-report__line">{reportLine(report, timeZone)}</p>
      {transcript?.kind === 'said' ? (
        <blockquote className="mission-report__said">
          <p>{transcript.heading}</p>
          <p className="mission-sheet__text">{transcript.text}</p>
        </blockquote>
      ) : transcript ? (
        <p>{transcript.text}</p>
      ) : null}
      {transcript && 'purgedNote' in transcript && transcript.purgedNote ? <p>{transcript.purgedNote}</p> : null}
    </article>
  );
}
