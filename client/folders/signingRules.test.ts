import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { blockBox, type PlacedBlock } from '../sales/pdf';
import { folderArchiveName, signedFileName } from './fileNames';

const contract = (name: string) =>
  JSON.parse(readFileSync(new URL(`../../contracts/${name}`, import.meta.url), 'utf8')) as unknown;

type Box = { left: number; top: number; width: number; height: number };
type BoxCase = {
  name: string;
  page: { width: number; height: number };
  placement: Omit<PlacedBlock, 'page'>;
  box: Box;
};
type NameCases = { cases: { title: string; seq: number; name: string }[]; archives: { title: string; name: string }[] };

describe('blockBox, the cases the service checks too', () => {
  for (const c of (contract('block-box.json') as { cases: BoxCase[] }).cases)
    it(c.name, () => {
      const box = blockBox(c.placement, c.page);
      for (const key of ['left', 'top', 'width', 'height'] as const) expect(box[key]).toBeCloseTo(c.box[key], 9);
    });
});

describe('download names, the cases the service checks too', () => {
  const table = contract('signed_file_name.json') as NameCases;
  it.each(table.cases)('$title, version $seq', ({ title, seq, name }) => expect(signedFileName(title, seq)).toBe(name));
  it.each(table.archives)('archive of $title', ({ title, name }) => expect(folderArchiveName(title)).toBe(name));
});
