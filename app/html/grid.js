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
    const selected = frame.querySelector('tr[data-grid-sel]');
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
    const selected = frame.querySelector('tr[data-grid-sel]');
    if (selected) {
      clearRuntime(selected);
      selected.removeAttribute('data-grid-sel');
      if (sameRow(selected, row)) return;
    }
    const lit = frame.querySelector('td[data-grid-hl]');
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
    return kept && kept.parentNode === null ? kept : null;
  }
  function takeOut(doc, editor, cell) {
    if (cell && editor.parentNode === cell) cell.removeChild(editor);
    if (editor.parentNode === null) detached.set(doc, editor);
  }

  function beginEdit(doc, cell) {
    if (!flag(cell, 'editcell')) return;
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
      const prevRow = row ? row.previousElementSibling : null;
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
  const widthsDone = new Set();
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, widthSheet];
  function cellWidths() {
    for (const table of C.stage.querySelectorAll('table.KVGrid[gridname]')) {
      const key = table.id + '|' + table.getAttribute('gridname');
      if (!table.id || widthsDone.has(key)) continue;
      widthsDone.add(key);
      const select = 'table[id="' + CSS.escape(table.id) + '"] > tbody > tr > td:nth-child(';
      Array.from(table.querySelectorAll(':scope > colgroup > col, :scope > col')).forEach((col, i) => {
        const w = parseInt(col.getAttribute('width'), 10);
        if (w > 0) widthSheet.insertRule(select + (i + 1) + ') { width: ' + w + 'px; }', widthSheet.cssRules.length);
      });
    }
  }
  C.afterMessage(cellWidths);

  // ------------------------------------------------------------ scrolling

  document.addEventListener('scroll', (e) => {
    const body = e.target;
    const frame = body && body.parentElement ? frameOf(body.parentElement) : null;
    if (!frame || body.id !== frame.dataset.gridBody) return;
    const header = Array.from(frame.children).find((c) => c.id === frame.dataset.gridHeader);
    if (header) header.scrollLeft = body.scrollLeft;
  }, true);
})();
