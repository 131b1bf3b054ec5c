import { readFileSync, writeFileSync } from 'node:fs';

export const fromRoot = (path) => new URL(`../${path}`, import.meta.url);

/** Writes a generated file; with `--check`, fails instead when the committed one differs. */
export function emit(path, text) {
  if (!process.argv.includes('--check')) {
    writeFileSync(fromRoot(path), text);
  } else if (readFileSync(fromRoot(path), 'utf8') !== text) {
    console.error(`${path} is out of date: run \`npm run generate\``);
    process.exitCode = 1;
  }
}
