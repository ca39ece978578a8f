// The page behaviours in the browser: what must answer the pointer and the
// keys at once, done here from the attributes of the page (the server marks
// each document that has behaviours with data-behaviours on its body).
//
//   hover      QZMouseOver, QZoverColor, QZUnderlineOver ("1" only),
//              QZImageSwap, QZOverImage, QZOutImage, QZImageFade, QZDrag,
//              QZOutline, QZOutlineToggle, QZSwap (+ QZToggleState), QZLinkEl
//   click      KVRadio / KVCheck images (and their "bool"), editfield,
//              QZOutline, QZSwap; every click's default action is refused
//              unless the element has QZPassClickThrough true
//   drag       QZDrag="1" moves the element with the left button
//   edit       the edit box InputControl over an editfield element; Tab and
//              Shift+Tab follow QZTabIndex over the DIV fields (wrapping),
//              Enter and Escape end the edit and keep the text
//
// The server does the same from the events client.js sends and keeps its
// copy in step; it sends back only what the browser cannot know (tooltips,
// the page's answers). Ops of this script: {"op":"beep"} and
// {"op":"print","hideImages":bool,"nofilter":[nid, ...]} (the browser's
// print of the document, with the print style sheet of behaviours.css).
'use strict';

(function () {
  const C = window.Corvane;
  if (!C) return;

  const RADIO_ON = 'images/radiosel.svg';
  const RADIO_OFF = 'images/radiounsel.svg';
  const CHECK_ON = 'images/checked.svg';
  const CHECK_OFF = 'images/unchecked.svg';
  const LAST_TAB_INDEX = 999;
  const F = {hoverText: 1, imageSwap: 2, fade: 4, drag: 8, outline: 16, outlineToggle: 32, swap: 64};

  // ------------------------------------------------------------ attributes

  // Attribute names ignore case (the parser lowers them); values as the
  // server reads them: a number (missing is 0), a truth value, a text.
  function text(el, name) { return el.getAttribute(name) || ''; }
  function num(el, name) {
    const n = Number(text(el, name));
    return Number.isFinite(n) ? Math.round(n) : 0;
  }
  function truth(el, name) {
    const v = text(el, name).trim().toLowerCase();
    if (v === 'true') return true;
    if (v === '' || v === 'false') return false;
    return Number(v) !== 0 && !Number.isNaN(Number(v));
  }

  function flagsOf(el) {
    if (!(el instanceof Element)) return 0;
    const image = el.tagName === 'IMG';
    const over = num(el, 'qzmouseover') === 1;
    let f = 0;
    if (over && !image) f |= F.hoverText;
    if ((over && image) || num(el, 'qzimageswap') === 1) f |= F.imageSwap;
    if (num(el, 'qzimagefade') === 1) f |= F.fade;
    if (num(el, 'qzdrag') === 1) f |= F.drag;
    if (num(el, 'qzoutline') === 1) f |= F.outline;
    if (num(el, 'qzoutlinetoggle') === 1) f |= F.outlineToggle;
    if (num(el, 'qzswap') === 1) f |= F.swap;
    return f;
  }

  // The document root of an element when its document has behaviours.
  function behaviourRoot(el) {
    const root = el && el.closest ? el.closest('[data-doc-root]') : null;
    return root && root.hasAttribute('data-behaviours') ? root : null;
  }

  // The element of the root with that id, ignoring case as the pages do.
  function byId(root, id) {
    if (!id) return null;
    const lower = id.toLowerCase();
    for (const el of root.querySelectorAll('[id]')) if (el.id.toLowerCase() === lower) return el;
    return null;
  }

  // ------------------------------------------------------------ runtime style

  // A layer over the inline style, as the server's runtime style: a value
  // set here hides the inline one until it is reset ('').
  const saved = new WeakMap();  // element -> Map(prop -> inline value)
  function runtime(el, prop, value) {
    if (!saved.has(el)) saved.set(el, new Map());
    const kept = saved.get(el);
    if (value === '') {
      if (!kept.has(prop)) return;
      const inline = kept.get(prop);
      kept.delete(prop);
      if (inline) el.style.setProperty(prop, inline);
      else el.style.removeProperty(prop);
      return;
    }
    if (!kept.has(prop)) kept.set(prop, el.style.getPropertyValue(prop));
    el.style.setProperty(prop, value);
  }

  function highlight(el) {
    runtime(el, 'background-color', 'navy');
    runtime(el, 'color', 'white');
    runtime(el, 'cursor', 'pointer');
  }
  function resetColours(el) {
    runtime(el, 'background-color', '');
    runtime(el, 'color', '');
  }

  // ------------------------------------------------------------ hover

  function linked(root, el, from) {
    const other = byId(root, text(el, 'qzlinkel'));
    if (!other) return null;
    // Two elements that name each other are each treated once.
    if (from && other.id.toLowerCase() === (from.id || '').toLowerCase()) return null;
    return other;
  }

  function applyHover(root, el, from) {
    const f = flagsOf(el);
    if (!f) return;
    if (f & (F.swap | F.outline)) highlight(el);
    if (f & F.drag) {
      runtime(el, 'border-width', '1px');
      runtime(el, 'border-color', 'red');
      runtime(el, 'border-style', 'solid');
      runtime(el, 'cursor', 'move');
    }
    if (f & F.fade) {
      runtime(el, 'cursor', 'pointer');
      runtime(el, 'opacity', '1');
    }
    if (f & F.imageSwap) {
      runtime(el, 'cursor', 'pointer');
      const over = text(el, 'qzoverimage');
      if (over) el.setAttribute('src', over);
    }
    if (f & F.hoverText) {
      runtime(el, 'color', text(el, 'qzovercolor'));
      runtime(el, 'cursor', 'pointer');
      if (text(el, 'qzunderlineover') === '1') runtime(el, 'text-decoration', 'underline');
    }
    const other = linked(root, el, from);
    if (other) applyHover(root, other, el);
  }

  function removeHover(root, el, from) {
    const f = flagsOf(el);
    if (!f) return;
    if ((f & F.swap) && num(el, 'qztogglestate') === 0) {
      resetColours(el);
      runtime(el, 'cursor', '');
    }
    if (f & F.outline) {
      resetColours(el);
      runtime(el, 'cursor', '');
    }
    if (f & F.drag) for (const p of ['border-width', 'border-color', 'border-style', 'cursor']) runtime(el, p, '');
    if (f & F.fade) runtime(el, 'opacity', '');
    if (f & F.imageSwap) {
      const out = text(el, 'qzoutimage');
      if (out) el.setAttribute('src', out);
    }
    if (f & F.hoverText) for (const p of ['color', 'text-decoration', 'cursor']) runtime(el, p, '');
    const other = linked(root, el, from);
    if (other) removeHover(root, other, el);
  }

  document.addEventListener('mouseover', (e) => {
    const root = behaviourRoot(e.target);
    if (root) applyHover(root, e.target, null);
  });
  document.addEventListener('mouseout', (e) => {
    const root = behaviourRoot(e.target);
    if (root) removeHover(root, e.target, null);
  });

  // ------------------------------------------------------------ inline edit

  let edit = null;  // {root, box, target} while the edit box is open

  function editBox(root) { return byId(root, 'InputControl'); }
  function isEditField(el) { return el instanceof Element && truth(el, 'editfield'); }

  // The element's corner in its page: offsets summed up to the page's root.
  function placeInPage(el, root) {
    let x = 0;
    let y = 0;
    for (let n = el; n && n !== root && root.contains(n); n = n.offsetParent) {
      x += n.offsetLeft;
      y += n.offsetTop;
    }
    return {x: x, y: y};
  }

  function beginEdit(root, el) {
    if (edit) endEdit(0);
    const box = editBox(root);
    if (!box) return;
    const at = placeInPage(el, root);
    const look = getComputedStyle(el);
    box.style.left = at.x + 'px';
    box.style.top = (at.y - 1) + 'px';
    box.style.height = el.offsetHeight + 'px';
    box.style.width = el.offsetWidth + 'px';
    box.style.fontSize = look.fontSize;
    box.style.fontFamily = look.fontFamily;
    box.value = el.innerText;
    box.style.display = 'block';
    runtime(el, 'background-color', getComputedStyle(box).backgroundColor);
    edit = {root: root, box: box, target: el};
    box.focus();
    box.select();
  }

  function findField(root, tabIndex, forward) {
    let wrap = null;
    let best = forward ? LAST_TAB_INDEX : 0;
    for (const div of root.querySelectorAll('div')) {
      if (!isEditField(div)) continue;
      const t = num(div, 'qztabindex');
      if (t === tabIndex + (forward ? 1 : -1)) return div;
      if (forward ? t < best : t > best) {
        best = t;
        wrap = div;
      }
    }
    return wrap;
  }

  // direction: 0 none, 1 the next field, 2 the previous one.
  function endEdit(direction) {
    if (!edit) return;
    const {root, box, target} = edit;
    edit = null;
    if (box.value !== '') target.textContent = box.value;
    box.style.display = 'none';
    runtime(target, 'background-color', '');
    if (direction === 0) return;
    const next = findField(root, num(target, 'qztabindex'), direction === 1);
    if (next) beginEdit(root, next);
  }

  // A patch may close the box (the page ended the edit itself).
  C.afterMessage(() => {
    if (edit && (!edit.box.isConnected || edit.box.style.display !== 'block')) edit = null;
  });

  // Before client.js reports the key, so that its report carries what was typed.
  document.addEventListener('keydown', (e) => {
    if (!edit || e.target !== edit.box) return;
    const code = e.key === 'Tab' ? 9 : e.key === 'Enter' ? 13 : e.key === 'Escape' ? 27 : 0;
    if (!code) return;
    e.preventDefault();
    if (code === 9) {
      endEdit(e.shiftKey ? 2 : 1);
    } else {
      // Escape keeps the text as Enter does; the box gives up the focus first.
      edit.box.blur();
      endEdit(0);
    }
  }, true);

  // ------------------------------------------------------------ clicks

  const swapAnchors = new WeakMap();  // root -> the first element of a pending pair

  document.addEventListener('click', (e) => {
    const el = e.target instanceof Element ? e.target : null;
    const root = behaviourRoot(el);
    if (!root) return;
    if (!truth(el, 'qzpassclickthrough')) e.preventDefault();
    if (num(el, 'kvradio') === 1) {
      const group = (el.id || '').toLowerCase();
      if (group) {
        for (const other of root.querySelectorAll('[id], [name]')) {
          if ((other.id || '').toLowerCase() === group || (other.getAttribute('name') || '').toLowerCase() === group) {
            other.setAttribute('src', RADIO_OFF);
          }
        }
      }
      el.setAttribute('src', RADIO_ON);
      el.setAttribute('bool', '1');
    }
    if (num(el, 'kvcheck') === 1) {
      const on = num(el, 'bool') === 1;
      el.setAttribute('src', on ? CHECK_OFF : CHECK_ON);
      el.setAttribute('bool', on ? '0' : '1');
    }
    if (isEditField(el)) beginEdit(root, el);
    else if (edit) endEdit(0);
    const f = flagsOf(el);
    if (f & F.outline) resetColours(el);
    if (f & F.swap) {
      const anchor = swapAnchors.get(root);
      if (!anchor || !anchor.isConnected) {
        swapAnchors.set(root, el);
        el.setAttribute('QZToggleState', '1');
      } else {
        resetColours(el);
        resetColours(anchor);
        anchor.setAttribute('QZToggleState', '0');
        swapAnchors.delete(root);
      }
    }
  }, true);

  // ------------------------------------------------------------ dragging

  let drag = null;  // {el, last: {x, y}, move: the last move event}

  function pagePoint(e, el, root) {
    const ev = C.eventFor(e.type, e, el);
    return {ev: ev, x: ev.x + root.scrollLeft, y: ev.y + root.scrollTop};
  }

  document.addEventListener('mousedown', (e) => {
    const el = e.target instanceof Element ? e.target : null;
    const root = behaviourRoot(el);
    if (!root || e.button !== 0 || el.getAttribute('qzdrag') !== '1') return;
    e.preventDefault();
    const p = pagePoint(e, el, root);
    el.style.left = Math.round(p.ev.x) + 'px';
    el.style.top = Math.round(p.ev.y) + 'px';
    el.style.left = el.offsetLeft + 'px';
    el.style.top = el.offsetTop + 'px';
    drag = {el: el, root: root, last: p, move: null};
    C.send(p.ev);
  });
  document.addEventListener('mousemove', (e) => {
    if (!drag || !(e.buttons & 1)) return;
    const p = pagePoint(e, drag.el, drag.root);
    drag.el.style.left = (parseFloat(drag.el.style.left) + p.x - drag.last.x) + 'px';
    drag.el.style.top = (parseFloat(drag.el.style.top) + p.y - drag.last.y) + 'px';
    drag.last = p;
    drag.move = p.ev;
  });
  document.addEventListener('mouseup', (e) => {
    if (!drag) return;
    // The server adds up the way from the last place only: one move says it all.
    if (drag.move) C.send(drag.move);
    C.send(C.eventFor('mouseup', e, drag.el));
    drag = null;
  });

  // ------------------------------------------------------------ ops

  let audio = null;
  C.onOp('beep', () => {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 880;
      gain.gain.setValueAtTime(0.15, audio.currentTime);
      gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.18);
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.2);
    } catch (err) {
      console.debug('corvane: no sound for the beep', err);
    }
  });

  const PRINT_MARKS = ['data-cv-print', 'data-print-hide-images', 'data-print-nofilter', 'data-print-unscroll'];
  function endPrint() {
    document.documentElement.classList.remove('cv-printing');
    for (const name of PRINT_MARKS) {
      for (const el of document.querySelectorAll('[' + name + ']')) el.removeAttribute(name);
    }
  }

  C.onOp('print', (doc, op) => {
    endPrint();
    const root = C.rootOf(doc);
    if (!root) return;
    const frame = root.closest('.cv-window') || root;
    frame.setAttribute('data-cv-print', '');
    if (op.hideImages) root.setAttribute('data-print-hide-images', '');
    for (const nid of op.nofilter || []) {
      const el = C.findNode(doc, nid);
      if (el) el.setAttribute('data-print-nofilter', '');
    }
    // Scroll frames show their whole content on paper.
    for (const div of root.querySelectorAll('div')) {
      const s = getComputedStyle(div);
      if (s.overflow === 'auto' || s.overflowX === 'auto' || s.overflowY === 'auto') div.setAttribute('data-print-unscroll', '');
    }
    document.documentElement.classList.add('cv-printing');
    window.addEventListener('afterprint', endPrint, {once: true});
    window.print();
  });
})();
