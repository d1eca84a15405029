// Copies the shipped font files out of their npm packages under stable names
// (family-weight.woff2), so the style sheet and the embedded asset table can name them.
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const out = join(web, 'generated', 'fonts');
const families = [
  { pkg: '@fontsource/figtree', file: 'figtree', name: 'Figtree', weights: [400, 500, 700, 900] },
  { pkg: '@fontsource/jetbrains-mono', file: 'jetbrains-mono', name: 'JetBrainsMono', weights: [400, 500, 700] },
];

mkdirSync(out, { recursive: true });
for (const f of families) {
  for (const w of f.weights) {
    copyFileSync(
      join(web, 'node_modules', f.pkg, 'files', `${f.file}-latin-${w}-normal.woff2`),
      join(out, `${f.name}-${w}.woff2`),
    );
  }
}
