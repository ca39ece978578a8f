// The live game's show in the browser: the pitch and the ball's flight,
// the fireworks, and every sound effect and piece of music, synthesized
// with Web Audio. The server plans each show to the pixel and the
// millisecond and sends it as one op; this script plays it and reports it
// done (or skipped) as the event "showdone" with the show's number in
// keyCode. Sounds start after the user's first gesture, as browsers ask.
//
// Ops: {"op":"lg-pitch"|"lg-flight", steps:[ballX,ballY,shadowX,shadowY,...],
//       stepMs, zBall, zShadow, ball?, shadow?, seq, reportTo}
//      {"op":"lg-skip"}  ends the running flight at once, the ball on its shadow
//      {"op":"lg-fireworks", pauseMs, durationMs, fadeMs, bursts:[{at,g,rgb,s1,s2,x,y,slot}], seq, reportTo}
//      {"op":"lg-sound", slot, rate, loop?}  {"op":"lg-stop-all"}
//      {"op":"lg-music", tune, file}  {"op":"lg-music-stop"}  (not "id": that names an element)
//      {"op":"lg-speak", text}  the speech voice (Web Speech), queued after what it is saying
// For tests: window.corvaneAudioLog (every sound asked for, a spoken line as {speech}),
// window.corvaneShowLog (every show with how it ended, at which of its steps, and how long it ran)
// and window.corvaneShowRunning (the op of the show running now).
'use strict';

(function () {
  const C = window.Corvane;
  if (!C) return;
  const NATIVE_RATE = 22050;
  window.corvaneAudioLog = [];
  window.corvaneShowLog = [];

  // ------------------------------------------------------------ reports

  function report(doc, op, how, extra) {
    window.corvaneShowLog.push(Object.assign({op: op.op, seq: op.seq, how: how,
      ms: Math.round(performance.now() - (op.began || 0))}, extra));
    window.corvaneShowRunning = null;
    const el = C.findNode(doc, op.reportTo);
    if (!el) return;
    const ev = C.eventFor('showdone', {}, el);
    ev.keyCode = op.seq;
    C.send(ev);
  }

  // ------------------------------------------------------------ the ball

  let running = null;  // {doc, op, frame, finish}

  function byId(doc, id) {
    const root = C.rootOf(doc);
    return root ? root.querySelector('#' + id) : null;
  }
  function place(el, x, y) {
    el.style.left = x + 'px';
    el.style.top = y + 'px';
  }

  function animate(doc, op) {
    if (running) running.finish('skip');
    op.began = performance.now();
    window.corvaneShowRunning = op.op;
    const ball = byId(doc, 'AnimatedBall');
    const shadow = byId(doc, 'AnimatedBallShadow');
    const s = op.steps || [];
    const count = s.length / 4;
    if (!ball || !shadow || count === 0) return report(doc, op, 'done');
    ball.style.zIndex = op.zBall;
    shadow.style.zIndex = op.zShadow;
    if (op.ball) place(ball, op.ball[0], op.ball[1]);
    else place(ball, s[0], s[1]);
    if (op.shadow) place(shadow, op.shadow[0], op.shadow[1]);
    else if (op.origin) place(shadow, op.origin[0], op.origin[1]);
    ball.style.display = 'block';
    shadow.style.display = 'block';
    const stepMs = Math.max(op.stepMs, 0);
    const start = performance.now();
    const job = {doc: doc, op: op, frame: 0};
    function show(i) {
      place(ball, s[4 * i], s[4 * i + 1]);
      place(shadow, s[4 * i + 2], s[4 * i + 3]);
    }
    job.finish = (how) => {
      cancelAnimationFrame(job.frame);
      clearTimeout(job.timer);
      if (running === job) running = null;
      // Landed, or skipped at the step it had reached, the ball ends on its shadow.
      let at = count - 1;
      if (how === 'skip' && stepMs > 0) at = Math.min(at, Math.floor((performance.now() - start) / stepMs));
      if (op.op === 'lg-flight') {
        show(at);
        ball.style.left = shadow.style.left;
        ball.style.top = shadow.style.top;
      }
      report(doc, op, how, {step: at, steps: count});
    };
    function tick(now) {
      const i = stepMs > 0 ? Math.floor((now - start) / stepMs) : count;
      if (i >= count) return job.finish('done');
      show(i);
      job.frame = requestAnimationFrame(tick);
    }
    running = job;
    job.frame = requestAnimationFrame(tick);
    // A hidden page draws no frames: the show still ends on time.
    job.timer = setTimeout(() => { if (running === job) job.finish('done'); }, count * stepMs + 100);
  }

  C.onOp('lg-pitch', animate);
  C.onOp('lg-flight', animate);
  C.onOp('lg-skip', () => { if (running) running.finish('skip'); });

  // ------------------------------------------------------------ sound

  let ctx = null;
  let master = null;
  let noise = null;
  const looping = new Set();
  let music = null;

  function unlock() {
    try {
      if (!ctx) {
        ctx = new AudioContext();
        master = ctx.createGain();
        master.gain.value = 0.8;
        master.connect(ctx.destination);
        noise = ctx.createBuffer(1, ctx.sampleRate * 2, ctx.sampleRate);
        const d = noise.getChannelData(0);
        for (let i = 0; i < d.length; ++i) d[i] = Math.random() * 2 - 1;
      }
      if (ctx.state === 'suspended') ctx.resume().then(startPending);
      else startPending();
    } catch (err) {
      console.debug('corvane: no audio', err);
    }
  }
  for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, unlock, true);

  function ready() { return ctx && ctx.state === 'running'; }

  // The crowd's loop and the tune asked for before the first gesture start with it.
  let pendingLoop = null;
  let pendingTune = null;
  function startPending() {
    if (!ready()) return;
    if (pendingTune) {
      const id = pendingTune;
      pendingTune = null;
      playTune(id);
    }
    if (!pendingLoop) return;
    const slot = pendingLoop;
    pendingLoop = null;
    play(slot, 0, true);
  }

  // Building blocks: a noise burst through a filter, a tone, an envelope.
  function env(gain, t, attack, hold, release, peak) {
    gain.gain.setValueAtTime(0.0001, t);
    gain.gain.exponentialRampToValueAtTime(peak, t + attack);
    gain.gain.setValueAtTime(peak, t + attack + hold);
    gain.gain.exponentialRampToValueAtTime(0.0001, t + attack + hold + release);
    return t + attack + hold + release;
  }
  function noiseBurst(out, t, type, freq, q, attack, hold, release, peak, rate) {
    const src = ctx.createBufferSource();
    src.buffer = noise;
    src.loop = true;
    src.playbackRate.value = rate || 1;
    const f = ctx.createBiquadFilter();
    f.type = type;
    f.frequency.value = freq;
    f.Q.value = q;
    const g = ctx.createGain();
    src.connect(f).connect(g).connect(out);
    const end = env(g, t, attack, hold, release, peak);
    src.start(t, Math.random() * 1.5);
    src.stop(end + 0.05);
    return {src: src, filter: f, gain: g, end: end};
  }
  function tone(out, t, type, freq, attack, hold, release, peak, glideTo) {
    const o = ctx.createOscillator();
    o.type = type;
    o.frequency.setValueAtTime(freq, t);
    if (glideTo) o.frequency.exponentialRampToValueAtTime(glideTo, t + attack + hold + release);
    const g = ctx.createGain();
    o.connect(g).connect(out);
    const end = env(g, t, attack, hold, release, peak);
    o.start(t);
    o.stop(end + 0.05);
    return {osc: o, gain: g, end: end};
  }
  // A voice of the crowd or the umpire: a buzz shaped by two formants.
  function voice(out, t, pitch, dur, formants, peak, glide) {
    const o = ctx.createOscillator();
    o.type = 'sawtooth';
    o.frequency.setValueAtTime(pitch, t);
    if (glide) o.frequency.linearRampToValueAtTime(pitch * glide, t + dur);
    const vib = ctx.createOscillator();
    const vibGain = ctx.createGain();
    vib.frequency.value = 5 + Math.random() * 2;
    vibGain.gain.value = pitch * 0.02;
    vib.connect(vibGain).connect(o.frequency);
    const g = ctx.createGain();
    for (const [f, q] of formants) {
      const b = ctx.createBiquadFilter();
      b.type = 'bandpass';
      b.frequency.value = f;
      b.Q.value = q;
      o.connect(b).connect(g);
    }
    g.connect(out);
    const end = env(g, t, Math.min(0.08, dur / 4), dur * 0.5, dur * 0.5, peak);
    o.start(t);
    vib.start(t);
    o.stop(end + 0.05);
    vib.stop(end + 0.05);
    return end;
  }
  function crowdVoices(out, t, count, base, dur, formants, peak, glide) {
    for (let i = 0; i < count; ++i) {
      voice(out, t + Math.random() * 0.15, base * (0.8 + Math.random() * 0.5), dur * (0.8 + Math.random() * 0.4),
        formants, peak / count, glide);
    }
  }
  function claps(out, t, dur, perSecond, peak) {
    const n = Math.round(dur * perSecond);
    for (let i = 0; i < n; ++i) {
      const at = t + Math.random() * dur;
      noiseBurst(out, at, 'bandpass', 1200 + Math.random() * 1600, 1.2, 0.002, 0.004, 0.04, peak * (0.4 + Math.random()));
    }
  }
  function rhythm(out, t, pattern, beat, peak) {
    // Many hands on every beat of the chant, and voices on its accents.
    let at = t;
    for (const step of pattern) {
      if (step > 0) {
        for (let h = 0; h < 14; ++h) {
          noiseBurst(out, at + Math.random() * 0.03, 'bandpass', 1500 + Math.random() * 1200, 1.5, 0.002, 0.005, 0.05,
            peak * 0.35);
        }
        if (step > 1) crowdVoices(out, at, 5, 220, beat * 0.9, [[700, 6], [1150, 8]], peak * 0.8, 1);
      }
      at += beat;
    }
    return at;
  }

  const RALLIES = [
    [2, 2, 0, 1, 1, 2, 0, 0, 2, 2, 0, 1, 1, 2],
    [1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 2, 2, 2],
    [2, 0, 2, 0, 1, 1, 1, 0, 2, 0, 2, 0, 1, 1, 1],
    [1, 0, 1, 0, 1, 1, 2, 0, 1, 0, 1, 0, 1, 1, 2],
    [2, 1, 2, 1, 2, 0, 2, 0, 2, 1, 2, 1, 2],
  ];

  // The effect of each slot of the bank; rate is the playback rate asked for
  // over the slot's own (1 for its own).
  const EFFECTS = {
    1: (out, t) => ambience(out, t),
    2: (out, t, r) => { tone(out, t, 'sine', 660 * r, 0.01, 0.05, 0.2, 0.15); tone(out, t + 0.08, 'sine', 990 * r, 0.01, 0.05, 0.25, 0.12); },
    3: (out, t, r) => {
      noiseBurst(out, t, 'highpass', 1800 * r, 0.8, 0.001, 0.006, 0.07 / r, 0.9, r);
      tone(out, t, 'triangle', 2400 * r, 0.001, 0.004, 0.05 / r, 0.35, 900 * r);
      tone(out, t, 'sine', 180 * r, 0.001, 0.01, 0.08, 0.3, 90 * r);
    },
    4: (out, t, r) => tone(out, t, 'sine', 880 * r, 0.005, 0.05, 0.15, 0.15),
    5: (out, t, r) => boom(out, t, r, false),
    6: (out, t, r) => boom(out, t, r, true),
    8: (out, t, r) => {
      noiseBurst(out, t, 'bandpass', 1100 * r, 0.6, 0.5, 1.2, 1.6, 0.35);
      crowdVoices(out, t + 0.1, 12, 330 * r, 1.8, [[800, 5], [1200, 6]], 0.5, 1.25);
    },
    11: (out, t) => rhythm(out, t, RALLIES[0], 0.28, 0.5),
    12: (out, t) => rhythm(out, t, RALLIES[1], 0.25, 0.5),
    13: (out, t) => rhythm(out, t, RALLIES[2], 0.3, 0.5),
    14: (out, t) => rhythm(out, t, RALLIES[3], 0.27, 0.5),
    15: (out, t) => rhythm(out, t, RALLIES[4], 0.32, 0.5),
    17: (out, t, r) => {
      noiseBurst(out, t, 'lowpass', 900 * r, 1, 0.001, 0.01, 0.06, 0.8);
      tone(out, t, 'sine', 140 * r, 0.001, 0.01, 0.09, 0.6, 70 * r);
    },
    19: (out, t) => claps(out, t, 1.4, 40, 0.5),
    20: (out, t) => claps(out, t, 1.8, 55, 0.45),
    21: (out, t) => claps(out, t, 1.1, 70, 0.4),
    22: (out, t) => claps(out, t, 2.2, 35, 0.5),
    25: (out, t) => crowdVoices(out, t, 14, 130, 1.9, [[420, 5], [700, 8]], 0.7, 0.85),
    28: (out, t) => crowdVoices(out, t, 12, 240, 1.1, [[500, 6], [850, 8]], 0.6, 0.7),
    29: (out, t) => crowdVoices(out, t, 12, 280, 1.3, [[480, 6], [820, 8]], 0.6, 0.62),
    30: (out, t) => crowdVoices(out, t, 12, 210, 0.9, [[520, 6], [880, 8]], 0.6, 0.75),
    33: (out, t) => umpire(out, t, [[0.12, 150, [[2600, 9], [300, 6]], 0.3], [0.55, 170, [[650, 6], [1900, 9]], 1], [0.08, 160, [[2600, 9], [300, 6]], 0.3]]),
    34: (out, t) => umpire(out, t, [[0.1, 135, [[2600, 9], [300, 6]], 0.3], [0.7, 155, [[620, 6], [1800, 9]], 1]]),
    35: (out, t) => umpire(out, t, [[0.35, 160, [[640, 6], [1850, 9]], 1], [0.4, 140, [[600, 6], [1700, 9]], 0.8]]),
    36: (out, t) => umpire(out, t, [[0.14, 180, [[2600, 9], [300, 6]], 0.3], [0.9, 190, [[680, 6], [2000, 9]], 1]]),
    39: (out, t) => umpire(out, t, [[0.3, 120, [[600, 6], [900, 8]], 1], [0.35, 105, [[400, 6], [800, 8]], 0.9]]),
    40: (out, t) => umpire(out, t, [[0.4, 115, [[620, 6], [920, 8]], 1]]),
    41: (out, t) => umpire(out, t, [[0.25, 125, [[600, 6], [900, 8]], 1], [0.15, 0, null, 0], [0.35, 110, [[420, 6], [780, 8]], 0.9]]),
    44: (out, t) => jet(out, t),
  };

  function umpire(out, t, syllables) {
    let at = t;
    for (const [dur, pitch, formants, peak] of syllables) {
      if (pitch > 0) voice(out, at, pitch, dur, formants, 0.8 * peak, 0.9);
      at += dur;
    }
  }
  function boom(out, t, r, crackle) {
    tone(out, t, 'sine', 90 * r, 0.005, 0.05, 0.9, 0.8, 35);
    noiseBurst(out, t, 'lowpass', 700 * r, 0.7, 0.005, 0.1, 1.1, 0.6);
    if (crackle) {
      for (let i = 0; i < 26; ++i) {
        noiseBurst(out, t + 0.25 + Math.random() * 0.9, 'highpass', 3000, 1, 0.001, 0.003, 0.03, 0.3);
      }
    }
  }
  function jet(out, t) {
    const dur = 4.5;
    const n = noiseBurst(out, t, 'bandpass', 300, 0.7, dur * 0.45, 0.2, dur * 0.5, 0.7);
    n.filter.frequency.setValueAtTime(300, t);
    n.filter.frequency.exponentialRampToValueAtTime(2200, t + dur * 0.5);
    n.filter.frequency.exponentialRampToValueAtTime(250, t + dur);
    const pan = ctx.createStereoPanner();
    n.gain.disconnect();
    n.gain.connect(pan).connect(out);
    pan.pan.setValueAtTime(-1, t);
    pan.pan.linearRampToValueAtTime(1, t + dur);
    tone(out, t, 'sawtooth', 120, dur * 0.45, 0.2, dur * 0.5, 0.05, 70);
  }
  function ambience(out, t) {
    // The crowd's murmur: filtered noise breathing slowly, and far voices.
    const n = ctx.createBufferSource();
    n.buffer = noise;
    n.loop = true;
    const f = ctx.createBiquadFilter();
    f.type = 'bandpass';
    f.frequency.value = 700;
    f.Q.value = 0.4;
    const g = ctx.createGain();
    g.gain.value = 0.06;
    const lfo = ctx.createOscillator();
    const lfoGain = ctx.createGain();
    lfo.frequency.value = 0.15;
    lfoGain.gain.value = 0.025;
    lfo.connect(lfoGain).connect(g.gain);
    n.connect(f).connect(g).connect(out);
    n.start(t);
    lfo.start(t);
    const stop = () => { try { n.stop(); lfo.stop(); } catch (e) { /* stopped */ } };
    return {stop: stop};
  }

  function play(slot, rate, loop) {
    const entry = {slot: slot, rate: rate, loop: !!loop, heard: ready()};
    window.corvaneAudioLog.push(entry);
    if (!entry.heard) {
      if (loop) pendingLoop = slot;
      return;
    }
    const make = EFFECTS[slot];
    if (!make) return;
    try {
      const out = ctx.createGain();
      out.connect(master);
      const handle = make(out, ctx.currentTime + 0.01, rate > 0 ? rate / NATIVE_RATE : 1);
      if (loop && handle && handle.stop) looping.add(handle);
    } catch (err) {
      console.debug('corvane: sound failed', slot, err);
    }
  }

  C.onOp('lg-sound', (doc, op) => play(op.slot, op.rate, op.loop));
  C.onOp('lg-stop-all', () => {
    window.corvaneAudioLog.push({stopAll: true});
    pendingLoop = null;
    for (const h of looping) h.stop();
    looping.clear();
  });

  // ------------------------------------------------------------ music

  // The ballpark organ: three tunes of our own, as note lists of
  // [semitones above A4 (null for a rest), beats].
  const TUNES = {
    2: {bpm: 150, notes: [[-2, 1], [2, 1], [5, 1], [10, 2], [9, 1], [5, 1], [7, 2], [2, 2], [5, 1], [7, 1], [9, 1],
      [10, 1], [12, 2], [9, 2], [10, 4]]},
    3: {bpm: 168, notes: [[-5, 0.5], [0, 0.5], [4, 0.5], [7, 1.5], [4, 0.5], [7, 3], [null, 1], [-5, 0.5], [0, 0.5],
      [4, 0.5], [7, 1.5], [4, 0.5], [7, 3], [null, 1], [5, 1], [4, 1], [2, 1], [0, 1], [2, 1], [4, 1], [7, 4]]},
    4: {bpm: 132, notes: [[0, 1], [4, 1], [7, 1], [12, 2], [11, 1], [9, 1], [7, 2], [4, 1], [5, 1], [7, 3], [null, 1],
      [9, 1], [7, 1], [5, 1], [4, 2], [2, 1], [4, 1], [0, 4]]},
  };
  function organNote(out, t, semis, dur) {
    const f = 440 * Math.pow(2, semis / 12);
    for (const [mult, peak, type] of [[1, 0.16, 'square'], [2, 0.08, 'triangle'], [0.5, 0.1, 'sine']]) {
      tone(out, t, type, f * mult, 0.01, dur * 0.75, dur * 0.2, peak);
    }
  }
  C.onOp('lg-music', (doc, op) => {
    const entry = {music: op.tune, file: op.file, heard: ready()};
    window.corvaneAudioLog.push(entry);
    if (!TUNES[op.tune]) return;
    if (entry.heard) playTune(op.tune);
    else pendingTune = op.tune;
  });
  function playTune(id) {
    if (music) music.disconnect();
    music = ctx.createGain();
    music.connect(master);
    const tune = TUNES[id];
    const beat = 60 / tune.bpm;
    let t = ctx.currentTime + 0.05;
    for (const [semis, beats] of tune.notes) {
      if (semis !== null) organNote(music, t, semis, beats * beat);
      t += beats * beat;
    }
  }
  C.onOp('lg-music-stop', () => {
    pendingTune = null;
    if (music) music.disconnect();
    music = null;
  });

  // ------------------------------------------------------------ speech

  C.onOp('lg-speak', (doc, op) => {
    const synth = window.speechSynthesis;
    window.corvaneAudioLog.push({speech: op.text, heard: !!synth});
    if (synth && window.SpeechSynthesisUtterance) synth.speak(new SpeechSynthesisUtterance(op.text));
  });

  // ------------------------------------------------------------ fireworks

  C.onOp('lg-fireworks', (doc, op) => {
    op.began = performance.now();
    window.corvaneShowRunning = op.op;
    const canvas = document.createElement('canvas');
    canvas.width = 1024;
    canvas.height = 768;
    canvas.className = 'lg-fireworks';
    canvas.style.cssText = 'position:absolute;left:0;top:0;width:1024px;height:768px;z-index:20000;pointer-events:none';
    C.stage.appendChild(canvas);
    const g = canvas.getContext('2d');
    const particles = [];
    const bursts = (op.bursts || []).slice();
    const start = performance.now() + op.pauseMs;
    const launchEnd = start + op.durationMs;
    const end = launchEnd + op.fadeMs;
    let last = performance.now();
    let over = false;
    function finish() {
      if (over) return;
      over = true;
      canvas.remove();
      report(doc, op, 'done');
    }
    setTimeout(finish, op.pauseMs + op.durationMs + op.fadeMs + 200);
    function burst(b) {
      const count = Math.round(b.g * 1.6);
      const speed = 90 * b.s2;
      const many = b.rgb[0] < 0;
      for (let i = 0; i < count; ++i) {
        const a = Math.random() * Math.PI * 2;
        const v = speed * (0.35 + Math.random() * 0.65);
        const hue = many ? Math.floor(Math.random() * 360) : null;
        particles.push({
          x: b.x, y: b.y, vx: Math.cos(a) * v, vy: Math.sin(a) * v, life: 1.2 + Math.random() * 0.8, age: 0,
          size: 1.5 + 6 * b.s1,
          colour: many ? 'hsl(' + hue + ',100%,65%)' : 'rgb(' + b.rgb.join(',') + ')',
        });
      }
      if (b.slot) play(b.slot, 0, false);
    }
    function frame(now) {
      const dt = Math.min((now - last) / 1000, 0.05);
      last = now;
      while (bursts.length && now >= start + bursts[0].at) burst(bursts.shift());
      // The trails fade with every frame; the sky stays clear.
      g.globalCompositeOperation = 'destination-out';
      g.fillStyle = 'rgba(0,0,0,0.22)';
      g.fillRect(0, 0, 1024, 768);
      g.globalCompositeOperation = 'lighter';
      for (let i = particles.length - 1; i >= 0; --i) {
        const p = particles[i];
        p.age += dt;
        if (p.age > p.life) { particles.splice(i, 1); continue; }
        p.vy += 60 * dt;
        p.vx *= 0.985;
        p.vy *= 0.985;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        g.globalAlpha = Math.max(0, 1 - p.age / p.life);
        g.fillStyle = p.colour;
        g.beginPath();
        g.arc(p.x, p.y, p.size * (1 - 0.5 * p.age / p.life), 0, Math.PI * 2);
        g.fill();
      }
      g.globalAlpha = 1;
      if (now > launchEnd) canvas.style.opacity = String(Math.max(0, (end - now) / op.fadeMs));
      if (now >= end || over) return finish();
      requestAnimationFrame(frame);
    }
    requestAnimationFrame(frame);
  });
})();
