// Folders and documents: administrative folders with their pieces, and signed documents.
export { foldersArea } from './area';
