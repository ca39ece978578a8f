// The grids of the pages, the part that must answer at once: hover colours
// of rows and header cells, the selected row's colours, the in-cell editor
// (its moves, Escape and Shift+Tab), Tab kept on the page, the beep of a
// struck row, and the header following the body's horizontal scroll.
//
// The server runs the same rules on its copy of the page and sends what it
// decided; it does not send back what this script already did. What the
// rules read is in the page: the grid frame's data-grid-* settings, and the
// marks the server keeps on rows and cells (data-grid-rt: the runtime
// background; data-grid-sel: the selected row; data-grid-hl: its
// highlighted cell), which this script sets the same way.
'use strict';

(function () {
  const C = window.Corvane;
  if (!C) return;
  const EDITOR_ID = 'TextBox';
  const TAB = 9;
  const ESCAPE = 27;

  const written = new WeakMap();   // element -> the colours the server wrote it with
  const detached = new Map();      // doc -> the editor, taken out of its cell here
  const edits = new Map();         // doc -> {cell, old}

  function truthy(v) {
    if (v == null || v === '') return false;
    const t = String(v).trim().toLowerCase();
    if (t === 'true') return true;
    if (t === 'false') return false;
    const n = Number(t);
    return Number.isFinite(n) && n !== 0;
  }
  function flag(el, name) { return !!el && el.getAttribute && truthy(el.getAttribute(name)); }
  function pair(text) {
    const [bg, fg] = String(text || '').split('|');
    return {bg: bg || '', fg: fg || ''};
  }
  function isTag(el, tag) { return !!el && el.nodeType === 1 && el.tagName === tag; }

  // The grid frame the element lies in, with the grid's name.
  function frameOf(el) { return el && el.closest ? el.closest('[data-grid]') : null; }
  function ownedBy(el, frame) { return !!frame && !!el && el.getAttribute('parentgrid') === frame.dataset.grid; }

  // In the grid's body: the first KVGrid table above has the grid's name.
  function bodyFrame(el) {
    const table = el && el.closest ? el.closest('table.KVGrid, table.kvgrid') : null;
    const frame = frameOf(table);
    return frame && table.getAttribute('gridname') === frame.dataset.grid ? frame : null;
  }
  function bodyCellFrame(el) {
    const frame = frameOf(el);
    if (!frame) return null;
    if (isTag(el, 'TD') && ownedBy(el, frame)) return frame;
    return isTag(el.parentElement, 'TD') && ownedBy(el.parentElement, frame) ? frame : null;
  }
  function headerCellFrame(el) {
    const frame = frameOf(el);
    return isTag(el, 'TD') && /^kvgridheader$/i.test(el.className) && ownedBy(el, frame) ? frame : null;
  }

  // ------------------------------------------------------------ long bodies

  // A body of many rows keeps in the page only the rows in view and a
  // margin around them; the others stay here, whole (the server's document
  // is unchanged, its patches find them by node id), and the body's padding
  // stands in for them, so that the scroll height, the scroll position and
  // the sizes read stay what the whole body gives. Style, layout and paint
  // then cost what the rows in view cost. The browser's find in the page
  // misses the rows held out; printing puts them all back.
  const WINDOW_ABOVE = 400;   // rows; bodies up to this stay whole
  const ROW_HEIGHT = 25;      // until rows are measured: the style sheet's row
  const MARGIN = 1.5;         // views of rows held above and below the view
  const FIRST_MARGIN = 0.2;   // the same for the first frame after the rows changed
  const bodies = new Map();   // tbody -> the long body's state (adopt)
  const unsettled = new Set();
  let printing = false;

  function bodyRows(tbody) { return Array.from(tbody.children).filter((el) => el.tagName === 'TR'); }

  // The grid body's own scrolling DIV, when its height is fixed.
  function scrollerOf(tbody) {
    const table = tbody.parentElement;
    const div = table ? table.parentElement : null;
    const frame = frameOf(table);
    if (!div || !frame || div.id !== frame.dataset.gridBody || table.getAttribute('gridname') !== frame.dataset.grid) return null;
    return div.style.height ? div : null;
  }

  function heightOf(b, row) { return b.heights.get(row) || b.est; }

  function pad(b) {
    let above = 0;
    let below = 0;
    b.rows.forEach((row, i) => {
      if (i < b.start) above += heightOf(b, row);
      else if (i >= b.end) below += heightOf(b, row);
    });
    b.tbody.style.paddingTop = above + 'px';
    b.tbody.style.paddingBottom = below + 'px';
  }

  // Where the body (its padding) begins in the scrolled content, in CSS pixels.
  function offsetOf(b) {
    const outer = b.scroller.getBoundingClientRect();
    const inner = b.tbody.getBoundingClientRect();
    const ratio = b.scroller.offsetHeight ? outer.height / b.scroller.offsetHeight : 1;
    return (inner.top - outer.top) / (ratio || 1) - b.scroller.clientTop + b.scroller.scrollTop;
  }

  // Where the view is: read from the page (which lays it out) or, for a
  // patch that only moved rows, as last read.
  function geometryOf(b, live) {
    if (live || !b.geometry) {
      b.geometry = {scrollTop: b.scroller.scrollTop, view: b.scroller.clientHeight || 800, offset: offsetOf(b)};
    }
    return b.geometry;
  }

  // The rows from the view up and down by margin views: [start, end).
  function wanted(b, margin, live) {
    const g = geometryOf(b, live);
    const view = g.view;
    const top = g.scrollTop - g.offset;
    const from = top - margin * view;
    const to = top + (1 + margin) * view;
    const n = b.rows.length;
    let start = n;
    let end = n;
    let y = 0;
    for (let i = 0; i < n; ++i) {
      if (y >= to) {
        end = i;
        break;
      }
      const h = heightOf(b, b.rows[i]);
      if (start === n && y + h > from) start = i;
      y += h;
    }
    return [Math.min(start, end), end];
  }

  // Puts rows [start, end) of the model in the body, in order, and only them.
  function attach(b, start, end) {
    const focused = document.activeElement;
    const keep = new Set(b.rows.slice(start, end));
    for (const el of Array.from(b.tbody.children)) {
      if (keep.has(el)) continue;
      if (focused && el.contains(focused)) b.lostFocus = focused;
      el.remove();
    }
    let next = b.tbody.firstElementChild;
    for (let i = start; i < end; ++i) {
      const row = b.rows[i];
      if (row === next) {
        next = next.nextElementSibling;
      } else {
        restyle(row);
        b.tbody.insertBefore(row, next);
      }
    }
    b.start = start;
    b.end = end;
    // A row moved or held out took the focus from the editor in it: it gets
    // it back when in the page again, unless the user has gone elsewhere.
    if (focused && focused !== document.activeElement && focused.isConnected) focused.focus({preventScroll: true});
    const lost = b.lostFocus;
    if (lost && lost.isConnected) {
      b.lostFocus = null;
      const now = document.activeElement;
      if (!now || now === document.body) lost.focus({preventScroll: true});
    }
  }
  document.addEventListener('mousedown', () => {
    for (const b of bodies.values()) b.lostFocus = null;
  }, true);

  // The rows' heights as laid out; the others are taken to be as tall as most.
  function learnHeights(b) {
    if (b.whole || !b.tbody.isConnected) return;
    const seen = [];
    for (let i = b.start; i < b.end; ++i) {
      const h = b.rows[i].offsetHeight;
      if (h > 0) {
        b.heights.set(b.rows[i], h);
        seen.push(h);
      }
    }
    if (seen.length) b.est = seen.sort((x, y) => x - y)[seen.length >> 1];
    pad(b);
  }

  // Heights are measured in the frame that lays the rows out anyway, not in
  // a layout of their own. Rows that changed show first with a thin margin
  // (each row laid out and painted anew costs), the full one after that frame.
  function place(b, live, first) {
    const [start, end] = wanted(b, first ? FIRST_MARGIN : MARGIN, live);
    attach(b, start, end);
    pad(b);
    b.widen = b.widen || !!first;
    if (!b.measuring) {
      b.measuring = true;
      requestAnimationFrame(() => {
        b.measuring = false;
        learnHeights(b);
        if (!b.widen) return;
        b.widen = false;
        setTimeout(() => { if (bodies.get(b.tbody) === b && !b.whole && !printing) place(b, true, false); }, 0);
      });
    }
  }

  // All rows in the page, in order: the body is what the server wrote.
  function makeWhole(b) {
    if (b.whole) return;
    b.whole = true;
    attach(b, 0, b.rows.length);
    b.tbody.style.removeProperty('padding-top');
    b.tbody.style.removeProperty('padding-bottom');
  }

  function drop(b) {
    if (b.tbody.isConnected) makeWhole(b);
    for (const row of b.rows) restyles.delete(row);
    bodies.delete(b.tbody);
    unsettled.delete(b);
  }

  // Takes the body's rows as the model again (whole) and shows the rows in view.
  function settle(b) {
    if (!b.tbody.isConnected || !scrollerOf(b.tbody)) return drop(b);
    const rewritten = b.whole;
    if (b.whole) {
      // Rows written over take their waiting styles with them.
      for (const row of b.rows) if (!row.isConnected) restyles.delete(row);
      const rows = bodyRows(b.tbody);
      if (rows.length <= WINDOW_ABOVE) return drop(b);
      b.rows = rows;
      b.members = new Set(rows);
      b.byNid = null;
      b.whole = false;
      // The rows' index is made while the page is idle, not in the next patch.
      requestIdleCallback(() => { if (bodies.get(b.tbody) === b && !b.whole) findHeld(b, 0); }, {timeout: 2000});
      // Out of the page before anything is laid out, with the height they take.
      b.start = 0;
      b.end = 0;
      pad(b);
      attach(b, 0, 0);
    }
    place(b, rewritten, true);
    measureFits(b);
  }

  function adopt(tbody) {
    if (bodies.has(tbody) || tbody.childElementCount <= WINDOW_ABOVE || !scrollerOf(tbody)) return;
    const b = {
      doc: C.docOf(tbody), tbody: tbody, scroller: scrollerOf(tbody),
      rows: [], members: new Set(), start: 0, end: 0, whole: true,   // the model, the rows in the page
      heights: new WeakMap(), est: ROW_HEIGHT, geometry: null, measuring: false, widen: false,
      byNid: null, dirtyRows: new Set(), lostFocus: null,
    };
    bodies.set(tbody, b);
    settle(b);
  }

  function bodyOfRow(row) {
    for (const b of bodies.values()) if (b.members.has(row)) return b;
    return null;
  }
  function rowOf(el) {
    let top = el;
    while (top.parentNode && !(top.tagName === 'TR' && bodies.has(top.parentNode))) top = top.parentNode;
    return top;
  }

  // Scrolls a row held out of the page into view, and shows it.
  function reveal(el) {
    if (!el || el.isConnected) return;
    const row = rowOf(el);
    const b = bodyOfRow(row);
    if (!b || b.whole) return;
    const i = b.rows.indexOf(row);
    let y = offsetOf(b);
    for (let k = 0; k < i; ++k) y += heightOf(b, b.rows[k]);
    const h = heightOf(b, row);
    const view = b.scroller.clientHeight;
    if (y < b.scroller.scrollTop) b.scroller.scrollTop = y;
    else if (y + h > b.scroller.scrollTop + view) b.scroller.scrollTop = y + h - view;
    place(b, true);
  }

  // The row before, in the model of a long body.
  function rowBefore(row) {
    const b = bodyOfRow(row);
    if (!b) return row.previousElementSibling;
    const i = b.rows.indexOf(row);
    return i > 0 ? b.rows[i - 1] : null;
  }

  // A selector's first match in the frame or in the rows it holds out.
  function inFrame(frame, selector) {
    const hit = frame.querySelector(selector);
    if (hit) return hit;
    for (const b of bodies.values()) {
      if (b.whole || !frame.contains(b.tbody)) continue;
      const found = inHeldRows(b, selector);
      if (found) return found;
    }
    return null;
  }
  function inHeldRows(b, selector) {
    const rowsOnly = /^tr[^a-z]/i.test(selector);
    for (const row of b.rows) {
      if (row.isConnected) continue;
      const hit = row.matches(selector) ? row : (rowsOnly ? null : row.querySelector(selector));
      if (hit) {
        restyle(row);
        return hit;
      }
    }
    return null;
  }

  // Style ops for rows held out of the page wait until the row is wanted
  // (in the page again, found here, or touched by another op): a sort
  // recolours every row, and most of them are out of view.
  const restyles = new Map();   // row -> [element, property, value, ...]
  function restyle(row) {
    const ops = restyles.get(row);
    if (!ops) return;
    restyles.delete(row);
    for (let i = 0; i < ops.length; i += 3) C.setStyle(ops[i], ops[i + 1], ops[i + 2]);
  }
  function heldRowOf(el) {
    if (el.isConnected) return null;
    const row = rowOf(el);
    const b = bodyOfRow(row);
    return b && !b.whole ? row : null;
  }
  function keepStyle(row, el, prop, value) {
    styleChanged(el, prop);
    const ops = restyles.get(row);
    if (ops) ops.push(el, prop, value);
    else restyles.set(row, [el, prop, value]);
  }
  C.beforeOp(['style'], (doc, op, el) => {
    const row = bodies.size ? heldRowOf(el) : null;
    if (!row) return false;
    keepStyle(row, el, op.prop, op.value);
    return true;
  });
  // The same, for an element of a held row found by its node id before the
  // page is searched for it.
  function restyleHeld(doc, id, props) {
    if (!bodies.size) return false;
    const nid = Number(id);
    for (const b of bodies.values()) {
      if (b.doc !== doc || b.whole || !b.tbody.isConnected) continue;
      const el = findHeld(b, nid);
      if (!el || el.isConnected || el.getAttribute('data-nid') !== String(nid)) continue;
      const row = rowOf(el);
      if (!b.members.has(row)) continue;
      for (const [prop, value] of props) keepStyle(row, el, prop, value);
      return true;
    }
    return false;
  }
  C.beforeOp(['attr', 'rmattr', 'text', 'html', 'outer', 'insert', 'remove', 'value', 'checked', 'focus', 'select',
    'scroll'], (doc, op, el) => {
    if (restyles.size) {
      const row = heldRowOf(el);
      if (row) restyle(row);
    }
    return false;
  });

  // A row changed may be of another height now (a first sort takes the
  // rows' Height off): until it is measured again it counts as most rows,
  // not as it was, lest more rows than fill the view be put in the page.
  C.beforeOp(['attr', 'rmattr', 'text', 'html', 'outer', 'insert'], (doc, op, el) => {
    if (!bodies.size) return false;
    const row = rowOf(el);
    const b = bodyOfRow(row);
    if (b) b.heights.delete(row);
    return false;
  });

  // ------------------------------------------------------------ clipping

  // Every cell clips its text with an ellipsis, and clipping costs each
  // cell laid out and painted (a sort lays out every row in view anew). A
  // cell of a long body whose text is measured to fit is marked
  // data-grid-fit and drawn unclipped: the same pixels. The text is measured
  // while the page is idle, in the font of a cell of its column in the page,
  // so that rows held out are measured too; a cell not measured, or of
  // markup whose font the measure cannot know, keeps the clipping.
  const FIT = 'data-grid-fit';
  const measured = new WeakSet();   // cells measured since their content last changed
  const COLOURS = new Set(['color', 'background-color', 'backgroundColor']);
  let measureCanvas = null;

  // A cell whose text may not be as it was measured: clipped again.
  function unfit(el) {
    if (!el || el.nodeType !== 1) return;
    const cells = isTag(el, 'TR') ? Array.from(el.cells) : (isTag(el, 'TBODY') ? [] : [el.closest('td')]);
    for (const cell of cells) {
      if (!cell) continue;
      measured.delete(cell);
      if (cell.hasAttribute(FIT)) cell.removeAttribute(FIT);
    }
  }
  // A change above the rows (the frame's font, say) may change every cell's text.
  function unfitBodiesIn(el) {
    for (const b of bodies.values()) {
      if (el === b.tbody || !el.contains(b.tbody)) continue;
      for (const row of b.rows) unfit(row);
      measureFits(b);
    }
  }
  function styleChanged(el, prop) {
    if (COLOURS.has(prop) || !el || el.nodeType !== 1) return;
    unfit(el);
    if (bodies.size && INHERITED_TEXT.test(prop) && !bodies.has(rowOf(el).parentNode)) unfitBodiesIn(el);
  }
  // What a cell takes from above that sizes its text (its width is its column's).
  const INHERITED_TEXT = /^(font|letter-spacing|word-spacing|text-transform|white-space|line-height|zoom|text-rendering|-webkit-text|tab-size|direction)/i;
  C.beforeOp(['style'], (doc, op, el) => {
    styleChanged(el, op.prop);
    return false;
  });
  C.beforeOp(['attr', 'rmattr'], (doc, op, el) => {
    // A row's marks change nothing in its cells, nor does taking its Height off.
    const sized = /^(style|class)$/i.test(op.name) || (op.op === 'attr' && /^height$/i.test(op.name));
    if (!isTag(el, 'TR') || sized) unfit(el);
    if (sized && bodies.size && !bodies.has(rowOf(el).parentNode)) unfitBodiesIn(el);
    return false;
  });
  C.beforeOp(['text', 'html', 'insert'], (doc, op, el) => {
    if (!isTag(el, 'TBODY')) unfit(el);
    return false;
  });
  C.beforeOp(['outer', 'remove'], (doc, op, el) => {
    if (el && el.parentElement && !isTag(el, 'TR')) unfit(el.parentElement);
    return false;
  });

  // What decides a cell's font and spacing, but for its colours: the row's
  // and the cell's style, the tags, attribute names and styles of what is
  // in it. Cells of one column alike in this are measured in the fonts of
  // one of them laid out in the page.
  function shapeOf(el, outer) {
    let key = el.tagName + (el.getAttribute('class') || '') + '/' + (el.colSpan || '');
    const style = el.getAttribute('style') || '';
    key += (outer ? style.replace(/(^|;)\s*(background-)?color\s*:[^;]*/gi, '') : style).replace(/[;\s]+/g, ' ').trim();
    // A row's Height decides whether its cells' lines fit in them.
    if (outer && el.hasAttribute('height')) key += ' height=' + el.getAttribute('height');
    if (!outer) for (const a of el.getAttributeNames()) key += ' ' + a;
    return key;
  }
  function cellShape(rowShape, cell) {
    let key = rowShape + '|' + shapeOf(cell, true);
    for (const el of cell.querySelectorAll('*')) key += '<' + shapeOf(el, false);
    return key;
  }
  // The cell's text nodes as the line shows them: white space collapsed.
  function runsOf(cell) {
    const runs = [];
    const walk = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    let spaced = true;
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      let t = n.data.replace(/[ \t\n\r\f]+/g, ' ');
      if (spaced && t.startsWith(' ')) t = t.slice(1);
      if (t) spaced = t.endsWith(' ');
      runs.push(t);
    }
    for (let i = runs.length - 1; i >= 0; --i) {
      if (!runs[i]) continue;
      if (runs[i].endsWith(' ')) runs[i] = runs[i].slice(0, -1);
      break;
    }
    return runs;
  }
  const px = (cs, name) => parseFloat(cs[name]) || 0;
  // A laid-out cell of that shape: the font of each of its text nodes and the room for them.
  function referenceOf(cell) {
    // Lines taller than the cell (a row's Height) are clipped at its foot.
    if (cell.scrollHeight > cell.clientHeight) return null;
    const cs = getComputedStyle(cell);
    if (cs.letterSpacing !== 'normal' || cs.wordSpacing !== '0px' || cs.textTransform !== 'none' ||
        cs.whiteSpace !== 'nowrap' || cs.boxSizing !== 'border-box' || cs.textIndent !== '0px') return null;
    for (const el of cell.querySelectorAll('*')) {
      const es = getComputedStyle(el);
      if (es.display !== 'inline' || es.letterSpacing !== 'normal' || es.wordSpacing !== '0px' ||
          es.textTransform !== 'none' || el.tagName === 'BR') return null;
      for (const side of ['Left', 'Right']) {
        if (px(es, 'padding' + side) || px(es, 'margin' + side) || px(es, 'border' + side + 'Width')) return null;
      }
    }
    const fonts = [];
    const walk = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      const fs = getComputedStyle(n.parentElement);
      if (fs.fontVariant !== 'normal' || fs.fontStretch !== '100%' || fs.fontKerning !== 'auto') return null;
      fonts.push(`${fs.fontStyle} ${fs.fontWeight} ${fs.fontSize} ${fs.fontFamily}`);
    }
    const room = px(cs, 'width') - px(cs, 'paddingLeft') - px(cs, 'paddingRight') -
      px(cs, 'borderLeftWidth') - px(cs, 'borderRightWidth');
    return {fonts, room};
  }

  // Measures the body's cells not measured yet, a few rows at a time while
  // the page is idle.
  function measureFits(b) {
    const pass = (b.fitPass || 0) + 1;
    b.fitPass = pass;
    const refs = new Map();   // column|shape -> reference, null where none fits the measure
    let next = 0;
    const step = (deadline) => {
      if (b.fitPass !== pass || bodies.get(b.tbody) !== b || !b.tbody.isConnected || b.whole || printing) return;
      // Measured in the fonts the page draws with, not a stand-in while they load.
      if (document.fonts.status !== 'loaded') {
        document.fonts.ready.then(() => requestIdleCallback(step, {timeout: 5000}));
        return;
      }
      if (!refs.size) {
        for (let i = b.start; i < b.end; ++i) {
          const row = b.rows[i];
          if (!row.isConnected) continue;
          const rowShape = shapeOf(row, true);
          Array.from(row.cells).forEach((cell, k) => {
            const key = k + '|' + cellShape(rowShape, cell);
            if (!refs.has(key)) refs.set(key, referenceOf(cell));
          });
        }
        if (!refs.size) return;
      }
      if (!measureCanvas) measureCanvas = document.createElement('canvas').getContext('2d');
      const ctx = measureCanvas;
      while (next < b.rows.length && deadline.timeRemaining() > 2) {
        const row = b.rows[next++];
        const rowShape = shapeOf(row, true);
        const cells = row.cells;
        for (let k = 0; k < cells.length; ++k) {
          const cell = cells[k];
          if (measured.has(cell)) continue;
          const ref = refs.get(k + '|' + cellShape(rowShape, cell));
          if (!ref) continue;
          measured.add(cell);
          const runs = runsOf(cell);
          if (runs.length !== ref.fonts.length) continue;
          let width = 0;
          runs.forEach((t, i) => {
            if (!t) return;
            if (ctx.font !== ref.fonts[i]) ctx.font = ref.fonts[i];
            width += ctx.measureText(t).width;
          });
          // Pixels to spare: what fits only just keeps the clipping, which draws the same.
          if (width <= ref.room - 2) cell.setAttribute(FIT, '');
        }
      }
      if (next < b.rows.length) requestIdleCallback(step, {timeout: 5000});
    };
    requestIdleCallback(step, {timeout: 5000});
  }

  C.beforeOp(['order', 'focus', 'select', 'scroll', 'insert', 'html', 'outer', 'remove', 'text'], (doc, op, el) => {
    if (!bodies.size) return false;
    if (op.op === 'order') {
      const b = bodies.get(el);
      if (!b || b.whole) return false;
      // The rows move in the model; the ones in view are put in place after the message.
      const moved = new Set();
      for (const nid of op.kids || []) {
        const row = findHeld(b, Number(nid));
        if (row && b.members.has(row)) moved.add(row);
      }
      b.rows = b.rows.filter((row) => !moved.has(row)).concat(Array.from(moved));
      unsettled.add(b);
      return true;
    }
    if (op.op === 'focus' || op.op === 'select') {
      reveal(el);
      return false;
    }
    if (op.op === 'scroll') {
      for (const b of bodies.values()) if (b.scroller === el) b.geometry = null;
      return false;
    }
    for (const b of bodies.values()) {
      if (op.op === 'insert' || b.members.has(el)) {
        // Rows come or go among the others: all in place first, as the server has them.
        if (el === b.tbody || (b.members.has(el) && (op.op === 'outer' || op.op === 'remove'))) {
          makeWhole(b);
          unsettled.add(b);
        }
      } else if (el === b.tbody || el.contains(b.tbody)) {
        // The rows are written anew, or the grid goes: the page says what is left.
        b.whole = true;
        unsettled.add(b);
      }
    }
    if (op.op !== 'remove') {
      const row = rowOf(el);
      const b = bodyOfRow(row);
      if (b && b.byNid) b.dirtyRows.add(row);
    }
    return false;
  });

  C.afterOps(() => {
    for (const b of Array.from(unsettled)) {
      unsettled.delete(b);
      if (bodies.has(b.tbody)) settle(b);
    }
    // A body gone with its page (a new page, a window closed) lets its rows go.
    for (const b of Array.from(bodies.values())) if (!b.tbody.isConnected) drop(b);
    if (printing) return;
    for (const tbody of C.stage.getElementsByTagName('tbody')) {
      if (tbody.childElementCount > WINDOW_ABOVE && !bodies.has(tbody) && tbody.parentElement &&
          tbody.parentElement.matches('table.KVGrid[gridname]')) adopt(tbody);
    }
  });

  // The elements of a body's rows by node id: built once for its rows, and
  // again for a row that new markup went into.
  function indexRow(b, row) {
    const add = (el) => b.byNid.set(Number(el.getAttribute('data-nid')), el);
    if (row.hasAttribute('data-nid')) add(row);
    for (const el of row.querySelectorAll('[data-nid]')) add(el);
  }
  function findHeld(b, nid) {
    if (!b.byNid) {
      b.byNid = new Map();
      b.dirtyRows.clear();
      for (const row of b.rows) indexRow(b, row);
    }
    for (const row of b.dirtyRows) if (b.members.has(row)) indexRow(b, row);
    b.dirtyRows.clear();
    return b.byNid.get(nid) || null;
  }

  C.keepOffPage({
    find: (doc, nid) => {
      for (const b of bodies.values()) {
        const el = b.doc === doc && !b.whole && b.tbody.isConnected ? findHeld(b, nid) : null;
        if (el) return el;
      }
      return null;
    },
    owns: (doc, top) => {
      const b = bodyOfRow(top);
      return !!b && b.doc === doc && b.tbody.isConnected;
    },
    restyle: restyleHeld,
    expose: (doc) => {
      const shown = [];
      for (const b of bodies.values()) {
        if (b.doc !== doc || b.whole) continue;
        makeWhole(b);
        shown.push(b);
      }
      return () => shown.forEach(settle);
    },
  });

  window.addEventListener('beforeprint', () => {
    printing = true;
    for (const b of bodies.values()) makeWhole(b);
  });
  window.addEventListener('afterprint', () => {
    printing = false;
    for (const b of Array.from(bodies.values())) settle(b);
  });

  function follow(scroller) {
    if (printing) return;
    for (const b of bodies.values()) {
      if (b.scroller !== scroller || b.whole) continue;
      const [start, end] = wanted(b, MARGIN / 3, true);
      if (start < b.start || end > b.end) place(b, false);
    }
  }

  // The rows of a grid's body table in order, those held out of the page included.
  window.CorvaneGrid = Object.freeze({
    rows: (table) => {
      const tbody = table && table.tBodies ? table.tBodies[0] : null;
      if (!tbody) return [];
      const b = bodies.get(tbody);
      if (!b || b.whole) return bodyRows(tbody);
      b.rows.forEach(restyle);
      return b.rows.slice();
    },
  });

  // ------------------------------------------------------------ colours

  function setRuntime(el, colours) {
    if (!el) return;
    if (!written.has(el)) written.set(el, {bg: el.style.backgroundColor, fg: el.style.color});
    el.style.backgroundColor = colours.bg;
    el.style.color = colours.fg;
    el.setAttribute('data-grid-rt', colours.bg);
  }
  function clearRuntime(el) {
    if (!el) return;
    const w = written.get(el);
    if (w) {
      el.style.backgroundColor = w.bg;
      el.style.color = w.fg;
    }
    el.removeAttribute('data-grid-rt');
  }

  function sameRow(a, b) {
    if (a === b) return true;
    const plain = (r) => r.innerHTML.replace(/ data-(nid|grid-[a-z]+)="[^"]*"/g, '').toLowerCase();
    return !!a && !!b && plain(a) === plain(b);
  }

  document.addEventListener('mouseover', (e) => {
    const el = e.target;
    let frame = headerCellFrame(el);
    if (frame) {
      if (frame.dataset.gridSort === '1') setRuntime(el, pair(frame.dataset.gridSortOver));
      return;
    }
    frame = bodyCellFrame(el);
    if (!frame) return;
    const row = isTag(el, 'TR') ? el : el.parentElement;
    if (!isTag(row, 'TR') || row.hasAttribute('data-grid-rt')) return;
    if (frame.dataset.gridSelect === '1') setRuntime(row, pair(frame.dataset.gridOver));
  });

  document.addEventListener('mouseout', (e) => {
    const el = e.target;
    let frame = headerCellFrame(el);
    if (frame) {
      if (frame.dataset.gridSort === '1') clearRuntime(el);
      return;
    }
    frame = bodyCellFrame(el);
    if (!frame) return;
    const row = isTag(el, 'TR') ? el : el.parentElement;
    if (!isTag(row, 'TR')) return;
    const over = pair(frame.dataset.gridOver).bg;
    if ((row.getAttribute('data-grid-rt') || '').toLowerCase() !== over.toLowerCase()) return;
    const selected = inFrame(frame, 'tr[data-grid-sel]');
    if (!selected || !sameRow(selected, row)) clearRuntime(row);
  });

  // ------------------------------------------------------------ clicks

  let audio = null;
  function beep() {
    try {
      audio = audio || new AudioContext();
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.frequency.value = 880;
      gain.gain.setValueAtTime(0.08, audio.currentTime);
      gain.gain.exponentialRampToValueAtTime(0.0001, audio.currentTime + 0.15);
      osc.connect(gain).connect(audio.destination);
      osc.start();
      osc.stop(audio.currentTime + 0.15);
    } catch (err) {
      // No sound device: the row simply stays unselected.
    }
  }

  function selectRow(frame, row) {
    const highlight = pair(frame.dataset.gridHighlight);
    const selected = inFrame(frame, 'tr[data-grid-sel]');
    if (selected) {
      clearRuntime(selected);
      selected.removeAttribute('data-grid-sel');
      if (sameRow(selected, row)) return;
    }
    const lit = inFrame(frame, 'td[data-grid-hl]');
    if (lit) {
      clearRuntime(lit);
      lit.removeAttribute('data-grid-hl');
    }
    setRuntime(row, highlight);
    const sortCol = Number(frame.dataset.gridSortcol) || 0;
    const cell = sortCol > 0 ? row.cells[sortCol - 1] : null;
    if (cell) {
      setRuntime(cell, highlight);
      cell.setAttribute('data-grid-hl', '1');
    }
    row.setAttribute('data-grid-sel', '1');
  }

  document.addEventListener('click', (e) => {
    const el = e.target;
    if (!el || el.nodeType !== 1 || flag(el, 'gridhead')) return;
    const frame = bodyFrame(el);
    if (!frame) return;
    if (flag(el, 'editcell')) {
      if (frame.dataset.gridEdit === '1') beginEdit(C.docOf(el), el);
      return;
    }
    const row = el.closest('tr');
    if (row && flag(row, 'nosel')) {
      beep();
      return;
    }
    if (row && frame.dataset.gridSelect === '1') selectRow(frame, row);
  });

  // ------------------------------------------------------------ editor

  // The editor this script may move: in the page, or taken out of its cell
  // here (not gone with a body the server replaced), as the server counts it.
  function editorOf(doc) {
    const root = C.rootOf(doc);
    const inPage = root ? root.querySelector('#' + EDITOR_ID) : null;
    if (inPage) return inPage;
    const kept = detached.get(doc);
    if (kept && kept.parentNode === null) return kept;
    for (const b of bodies.values()) {
      const held = b.doc === doc && !b.whole ? inHeldRows(b, '#' + EDITOR_ID) : null;
      if (held) return held;
    }
    return null;
  }
  function takeOut(doc, editor, cell) {
    if (cell && editor.parentNode === cell) cell.removeChild(editor);
    if (editor.parentNode === null) detached.set(doc, editor);
  }

  function beginEdit(doc, cell) {
    if (!flag(cell, 'editcell')) return;
    reveal(cell);
    const editor = editorOf(doc);
    if (!editor) return;  // the server puts it in place
    const edit = edits.get(doc) || {cell: null, old: ''};
    if (edit.cell) {
      edit.cell.innerText = editor.value;
      edit.cell.style.background = 'white';
      takeOut(doc, editor, null);
    }
    edit.cell = cell;
    edit.old = cell.innerText;
    const cs = getComputedStyle(cell);
    editor.style.fontSize = cs.fontSize;
    editor.style.fontFamily = cs.fontFamily;
    editor.value = cell.innerText;
    cell.innerText = '';
    editor.style.display = '';
    cell.appendChild(editor);
    edits.set(doc, edit);
    editor.focus();
    editor.select();
  }

  function endEdit(doc, editor, edit) {
    editor.style.display = 'none';
    takeOut(doc, editor, edit.cell);
    if (edit.cell) edit.cell.innerText = editor.value;
  }

  function editPreviousCell(doc) {
    const edit = edits.get(doc);
    const editor = editorOf(doc);
    if (!edit || !edit.cell || !editor) return;
    let previous = edit.cell.previousElementSibling;
    if (!previous) {
      const row = edit.cell.parentElement;
      const prevRow = row ? rowBefore(row) : null;
      previous = prevRow ? prevRow.lastElementChild : null;
    }
    endEdit(doc, editor, edit);
    if (previous) beginEdit(doc, previous);
  }

  function pageHasGrid(doc) {
    const root = C.rootOf(doc);
    return !!root && !!root.querySelector('[data-grid]');
  }

  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab' && e.keyCode !== TAB) return;
    const doc = C.docOf(e.target);
    if (!pageHasGrid(doc)) return;
    // Tab never moves the focus on a page with a grid.
    e.preventDefault();
    if (e.shiftKey) editPreviousCell(doc);
  });

  document.addEventListener('keyup', (e) => {
    const editor = e.target;
    if (!editor || editor.id !== EDITOR_ID || editor.style.display === 'none') return;
    if (e.key !== 'Escape' && e.keyCode !== ESCAPE) return;
    const doc = C.docOf(editor);
    const edit = edits.get(doc);
    editor.style.display = 'none';
    if (edit && edit.cell) {
      takeOut(doc, editor, edit.cell);
      edit.cell.innerText = edit.old;
      edit.cell = null;
    }
  });

  // ------------------------------------------------------------ widths

  // The body's cells take the widths of its COL tags, as a table's would
  // (the style sheet lays the body out as rows of blocks).
  const widthSheet = new CSSStyleSheet();
  const widthTables = new Map();   // table id|grid name -> the table its rules were made for
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, widthSheet];
  function addWidths(table) {
    const select = 'table[id="' + CSS.escape(table.id) + '"] > tbody > tr > td:nth-child(';
    Array.from(table.querySelectorAll(':scope > colgroup > col, :scope > col')).forEach((col, i) => {
      const w = parseInt(col.getAttribute('width'), 10);
      if (w > 0) widthSheet.insertRule(select + (i + 1) + ') { width: ' + w + 'px; }', widthSheet.cssRules.length);
    });
  }
  function cellWidths() {
    // The rules of grids gone with their pages go too: each page shown
    // made new ones (its tables' ids are new), and every cell restyled is
    // matched against them all.
    let gone = false;
    for (const [key, table] of widthTables) {
      if (table.isConnected) continue;
      widthTables.delete(key);
      gone = true;
    }
    if (gone) {
      widthSheet.replaceSync('');
      for (const table of widthTables.values()) addWidths(table);
    }
    for (const table of C.stage.querySelectorAll('table.KVGrid[gridname]')) {
      const key = table.id + '|' + table.getAttribute('gridname');
      if (!table.id || widthTables.has(key)) continue;
      widthTables.set(key, table);
      addWidths(table);
    }
  }
  C.afterMessage(cellWidths);

  // ------------------------------------------------------------ scrolling

  document.addEventListener('scroll', (e) => {
    const body = e.target;
    const frame = body && body.parentElement ? frameOf(body.parentElement) : null;
    if (!frame || body.id !== frame.dataset.gridBody) return;
    follow(body);
    const header = Array.from(frame.children).find((c) => c.id === frame.dataset.gridHeader);
    if (header) header.scrollLeft = body.scrollLeft;
  }, true);
})();
