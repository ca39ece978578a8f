// The almanac browser window's frame: it shows the almanac site's static
// pages (same origin, served read-only from the almanac folder). The
// window's back and forward buttons follow the frame's own history, print
// prints the page shown, Backspace goes back (forward with a shift key) and
// Escape is told to the window. A page the window itself loads shows its
// hidden "View Card" link, which opens the player's data window.
//
// Ops: {"op":"almanacNavigate", id: <the frame's node>, url, card}
'use strict';

(function () {
  const C = window.Corvane;
  if (!C) return;
  const state = new WeakMap();

  function stateOf(frame) {
    let s = state.get(frame);
    if (!s) {
      s = {list: [], at: -1, moving: false, card: false};
      state.set(frame, s);
      frame.addEventListener('load', () => loaded(frame));
    }
    return s;
  }

  function windowOf(frame) { return frame.closest('.cv-window') || frame.parentElement; }

  function buttons(frame) {
    const root = windowOf(frame);
    return {
      back: root.querySelector('[data-almanac-go="back"]'),
      forward: root.querySelector('[data-almanac-go="forward"]'),
    };
  }

  function update(frame) {
    const s = stateOf(frame);
    const b = buttons(frame);
    if (b.back) b.back.disabled = s.at <= 0;
    if (b.forward) b.forward.disabled = s.at >= s.list.length - 1;
  }

  function go(frame, step) {
    const s = stateOf(frame);
    const to = s.at + step;
    if (to < 0 || to >= s.list.length) return;
    s.at = to;
    s.moving = true;
    s.card = false;
    frame.contentWindow.location.replace(s.list[to]);
  }

  function loaded(frame) {
    const s = stateOf(frame);
    let here;
    try {
      here = frame.contentWindow.location.href;
    } catch (e) {
      return;
    }
    if (!here || here === 'about:blank') return;
    if (!s.moving) {
      s.list = s.list.slice(0, s.at + 1);
      if (s.list[s.at] !== here) {
        s.list.push(here);
        s.at = s.list.length - 1;
      }
    }
    s.moving = false;
    const doc = frame.contentDocument;
    if (doc) {
      const card = doc.getElementById('viewPlayerCard');
      if (card && s.card) {
        card.style.display = '';
        card.addEventListener('mouseover', () => { card.style.color = 'red'; });
        card.addEventListener('mouseout', () => { card.style.color = ''; });
        card.addEventListener('click', () => openCard(frame, card.getAttribute('PlayerID')));
      }
      doc.addEventListener('keydown', (e) => keys(frame, e));
    }
    s.card = false;
    update(frame);
  }

  function openCard(frame, playerID) {
    const input = windowOf(frame).querySelector('#CardPlayer');
    if (!input || !playerID) return;
    input.value = String(playerID).trim();
    input.dispatchEvent(new Event('change', {bubbles: true}));
  }

  function keys(frame, e) {
    if (e.keyCode === 8) {
      e.preventDefault();
      go(frame, e.shiftKey || e.ctrlKey || e.altKey ? 1 : -1);
    } else if (e.keyCode === 27) {
      C.send(C.eventFor('keyup', e, frame));
    }
  }

  C.onOp('almanacNavigate', (doc, op, el) => {
    if (!el) return;
    const s = stateOf(el);
    s.card = !!op.card;
    s.list = s.list.slice(0, s.at + 1);
    el.src = op.url;
  });

  document.addEventListener('click', (e) => {
    const button = e.target.closest && e.target.closest('[data-almanac-go]');
    if (!button || button.disabled) return;
    const frame = windowOf(button).querySelector('iframe.almanac-frame');
    if (!frame) return;
    const how = button.getAttribute('data-almanac-go');
    if (how === 'back') go(frame, -1);
    else if (how === 'forward') go(frame, 1);
    else if (how === 'print' && frame.contentWindow) frame.contentWindow.print();
  });

  document.addEventListener('keydown', (e) => {
    if (e.keyCode !== 8) return;
    const target = e.target;
    if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA')) return;
    const frame = target && target.closest && windowOf(target) &&
      windowOf(target).querySelector('iframe.almanac-frame');
    if (!frame) return;
    e.preventDefault();
    go(frame, e.shiftKey || e.ctrlKey || e.altKey ? 1 : -1);
  });
})();
