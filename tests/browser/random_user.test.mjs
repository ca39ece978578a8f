// The random user's short run (random_user.mjs): a few fixed seeds, each
// from New Game through the draft into the season for a bounded number of
// steps, every invariant held after every step. The long run over many
// seeds to the next season's opening day is bench/random_user.mjs.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {randomUser} from './random_user.mjs';

const SEEDS = [11, 12];
const STEPS = 50;

test(`a random user on seeds ${SEEDS.join(', ')}, ${STEPS} steps each`, {timeout: 170000}, async () => {
  const results = await Promise.all(SEEDS.map((seed) => randomUser({seed, maxSteps: STEPS, shots: true})));
  for (const r of results) {
    console.log(`seed ${r.seed}: reached "${r.reached}" after ${r.steps.length} steps`);
    assert.ok(r.ok, `seed ${r.seed} broke (replay: node bench/random_user.mjs --seed ${r.seed} --steps ${STEPS}):\n` +
      `${r.failure}\nthe road:\n${r.steps.map((s, i) => `  ${i + 1}. ${s}`).join('\n')}`);
    assert.ok(r.steps.length >= STEPS, `seed ${r.seed} stopped at "${r.reached}" after ${r.steps.length} steps`);
  }
});
