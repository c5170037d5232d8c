// The program's root: the frame with every feature area.
export { program } from './program';
