// The random user's long run (tests/browser/random_user.mjs): many seeds,
// each from New Game to the next season's opening day; prints each road
// that broke with its seed and steps, to be replayed with --seed N.
//
//   node bench/random_user.mjs [--seeds N] [--first S] [--seed S] [--steps K]
//     [--jobs J] [--clubs 8|30] [--verbose]
//
// Needs CORVANE_PROGRAM and CORVANE_APP_DIR (build/src/app/corvane and
// build/app unless set); --steps bounds each run's steps (no bound unless
// told); --jobs runs that many seeds at once (2 unless told).
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
process.env.CORVANE_PROGRAM ??= path.join(root, 'build/src/app/corvane');
process.env.CORVANE_APP_DIR ??= path.join(root, 'build/app');
process.env.CORVANE_SCREENSHOT_DIR ??= path.join(root, 'build/screenshots');
const {randomUser} = await import('../tests/browser/random_user.mjs');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf('--' + name);
  return i >= 0 && i + 1 < args.length ? Number(args[i + 1]) : fallback;
};
const verbose = args.includes('--verbose');
const one = option('seed', null);
const first = option('first', 1);
const seeds = one !== null ? [one] : Array.from({length: option('seeds', 20)}, (_, i) => first + i);
const maxSteps = option('steps', Infinity);
const jobs = option('jobs', 2);
const clubs = option('clubs', 8);
for (const n of [...seeds, maxSteps, jobs, clubs]) {
  if (!Number.isFinite(n) && n !== Infinity) {
    console.error('usage: node bench/random_user.mjs [--seeds N] [--first S] [--seed S] [--steps K] [--jobs J] [--clubs 8|30] [--verbose]');
    process.exit(2);
  }
}

const results = [];
const queue = [...seeds];
async function worker() {
  for (let seed = queue.shift(); seed !== undefined; seed = queue.shift()) {
    const started = Date.now();
    const log = verbose ? (line) => console.log(`[seed ${seed}] ${line}`) : () => {};
    const r = await randomUser({seed, maxSteps, clubs, log, shots: one !== null});
    r.seconds = Math.round((Date.now() - started) / 1000);
    results.push(r);
    console.log(`seed ${seed}: ${r.ok ? 'whole' : 'BROKE'} at "${r.reached}" after ${r.steps.length} steps, ${r.seconds} s`);
    if (!r.ok) {
      console.log(`  ${r.failure.split('\n').join('\n  ')}`);
      console.log(`  the road (replay: node bench/random_user.mjs --seed ${seed}${maxSteps !== Infinity ? ' --steps ' + maxSteps : ''}):`);
      for (const [i, step] of r.steps.entries()) console.log(`    ${i + 1}. ${step}`);
    }
  }
}
await Promise.all(Array.from({length: Math.max(1, jobs)}, worker));
const broke = results.filter((r) => !r.ok);
console.log(JSON.stringify({seeds: results.length, whole: results.length - broke.length,
  broke: broke.map((r) => ({seed: r.seed, reached: r.reached, steps: r.steps.length}))}));
process.exit(broke.length ? 1 : 0);
