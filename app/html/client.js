// The browser's side of the program: shows the server's documents, applies
// the patches the server streams, and reports the user's events. The server
// owns all state; this script keeps none beyond what is on screen.
//
// Messages (Server-Sent Events on /events, one JSON object each):
//   {"doc":"<id>","ops":[op, ...]}          ops addressed to that document
//   {"doc":"<id>","seq":S,"ops":[...]}      made once the program had taken the
//      event numbered S (see seq below): a value or checked op for a control
//      whose value went with a later event is older than it, and is skipped
//   op {"op":"html","id":N,"html":".."}     replace the element's content
//      {"op":"outer","id":N,"html":".."}    replace the element
//      {"op":"attr","id":N,"name":"..","value":".."}, {"op":"rmattr","id":N,"name":".."}
//      {"op":"style","id":N,"prop":"css-name","value":".."}   ("" removes it)
//      {"op":"styles","props":[["css-name",".."], ...],"ids":[N, ...]}   the same
//         style ops, in that order, on each of these elements
//      {"op":"text","id":N,"text":".."}
//      {"op":"insert","parent":N,"before":N|null,"html":".."}
//      {"op":"remove","id":N}
//      {"op":"order","id":N,"kids":[N, ...]}   the element's children, moved into this order
//      {"op":"value","id":N,"value":".."}, {"op":"checked","id":N,"value":bool}
//      {"op":"focus","id":N}, {"op":"select","id":N}, {"op":"scroll","id":N,"top":T,"left":L}
//      {"op":"load","doc":"..","html":"..","window":W|null}
//          the document's whole content; with W = {"x","y","w","h","title","modal","z"}
//          a window above the stage (x, y, w, h in stage pixels, the outer size
//          with its title bar), with null the main page on the stage; W may
//          carry "alpha" (0-255, the window translucent) and "fade" (it fades
//          in as it first appears)
//      {"op":"close","doc":".."}           the window goes
//      {"op":"title","doc":"..","text":".."} the window's title bar reads this now
//      {"op":"dim","on":bool}              the main page dimmed behind the windows
//      {"op":"measure","ids":[N, ...]}     the server reads these elements' sizes:
//          they are reported now and whenever a patch changes them, as the event
//          {"type":"measure","values":{"<nid>":"offsetWidth,offsetHeight,clientWidth,
//          clientHeight,offsetLeft,offsetTop"}}
//      {"op":"capture","id":N,"w":W,"h":H} a picture of the stage, sent back as a
//          Windows bitmap by POST /capture?id=N (or ?id=N&error=why)
//   An op may carry its own "doc". An element is found by data-nid within its
//   document; an op whose element is gone is skipped.
//   The event "takeover" says another window now shows the program; the event
//   "ended" says the program has ended: the page says so and stays as it was.
//   The stream is opened as /events?v=<the browser's major version>.
//   VML lines (v:line) are drawn as SVG lines in the same place.
//
// Why windows are elements of this page and not iframes: an iframe needs
// its own URL, and the server's threads cannot produce a document (only the
// application thread touches documents); with one page, one script and one
// event path serve every window, under the same strict policy.
//
// Events (POST /event, one at a time, in order; one the program refuses,
// 503 with Retry-After while its queue is full, is sent again after a pause,
// the pointer reports excepted, and repeated refusals are told in the page):
//   {"doc","node","type","button","keyCode","shift","ctrl","alt","x","y","related","values","seq"}
//   type: click, dblclick, contextmenu, keydown, keyup, keypress, mouseover,
//   mouseout, change. node: the nearest element with data-nid. button: 1 left,
//   2 right, 4 middle. keyCode: Windows virtual-key code (the character code
//   for keypress). x, y: in the document's own pixels. related: the element
//   left or entered (mouseover/mouseout). values: {"<nid>": value} of the
//   form controls changed before the event and after the one before it (the
//   pointer reports in between carry none): the text of a text field or
//   text area, "true"/"false" for a check box or option button, and for a
//   list the selected index (indexes joined by "," for a multiple list).
//   seq: the event's number, counting up from 1 (the pointer reports in
//   between and the sizes carry none).
//   mouseover/mouseout report where the pointer is when the line is free:
//   a fast sweep across many elements reports only where it ended.
//
// Default actions the browser would take are decided here at once, from
// attributes the server sets (the nearest element that has one decides):
//   data-allow-contextmenu   the browser's context menu may open
//   data-allow-select        text may be selected (always in inputs and text areas)
//   data-allow-drag          the browser may drag links and pictures
//   data-allow-default       a click on a link follows it
//   data-cancel-keys="9,13"  keydown of these key codes does nothing in the browser
// A form is never submitted by the browser.
'use strict';

(function () {
  const STAGE_W = 1024;
  const STAGE_H = 768;
  const WINDOW_Z = 100;
  const MAX_BACKOFF_MS = 5000;

  const stage = document.getElementById('stage');
  const status = document.getElementById('cv-status');
  const windows = new Map();  // doc id -> {frame, backdrop, root, z}
  let mainDoc = null;
  let scale = 1;
  let nextZ = 1;

  // ------------------------------------------------------------ the stage

  function fitStage() {
    scale = Math.min(window.innerWidth / STAGE_W, window.innerHeight / STAGE_H);
    stage.style.transform = 'translate(-50%, -50%) scale(' + scale + ')';
  }
  window.addEventListener('resize', fitStage);
  fitStage();

  // What the status line says now ("lost", "takeover", "refused", "ended"):
  // a line is taken down only by what put it up.
  let statusKind = null;
  function showStatus(text, action, kind) {
    statusKind = kind || null;
    status.dataset.kind = statusKind || '';
    status.textContent = text;
    if (action) {
      const b = document.createElement('button');
      b.textContent = action.label;
      b.addEventListener('click', action.run);
      status.appendChild(b);
    }
    status.hidden = false;
  }
  function hideStatus(kind) {
    if (kind && kind !== statusKind) return;
    statusKind = null;
    status.hidden = true;
    status.textContent = '';
  }

  // ------------------------------------------------------------ documents

  // The main page's root stays the same element (a load fills it anew).
  let stageRootEl = null;
  function stageRoot() {
    if (!stageRootEl || stageRootEl.parentNode !== stage) stageRootEl = stage.querySelector(':scope > [data-doc-root]');
    return stageRootEl;
  }

  function rootOf(doc) {
    if (doc === mainDoc) return stageRoot();
    const w = windows.get(doc);
    return w ? w.root : null;
  }

  // Per document, the elements by node id, filled in one pass when a look-up
  // misses: a patch of thousands of operations (a sorted grid) would
  // otherwise search the whole page for each. New markup makes it stale.
  const nodeIndex = new Map();   // doc -> {root, map, fresh}

  function indexOf(doc, root) {
    let idx = nodeIndex.get(doc);
    if (!idx || idx.root !== root) {
      idx = {root: root, map: new Map(), fresh: false};
      nodeIndex.set(doc, idx);
    }
    return idx;
  }

  function markStale(doc) {
    const idx = nodeIndex.get(doc);
    if (idx) idx.fresh = false;
  }

  function findNode(doc, id) {
    const root = rootOf(doc);
    const nid = typeof id === 'string' && /^[0-9]+$/.test(id) ? Number(id) : id;
    if (!root || !Number.isInteger(nid)) return null;
    const key = String(nid);
    if (root.getAttribute('data-nid') === key) return root;
    const idx = indexOf(doc, root);
    const hit = idx.map.get(nid);
    if (hit && hit.getAttribute('data-nid') === key && belongs(doc, root, hit)) return hit;
    if (!idx.fresh) {
      idx.map.clear();
      // getAttribute, not dataset: a long grid's page has tens of thousands.
      for (const el of root.querySelectorAll('[data-nid]')) idx.map.set(Number(el.getAttribute('data-nid')), el);
      idx.fresh = true;
      const found = idx.map.get(nid);
      if (found && found.getAttribute('data-nid') === key) return found;
    }
    // Not in the page: held off it by an extension, or gone.
    for (const keeper of offPage) {
      const held = keeper.find(doc, nid);
      if (held && held.getAttribute('data-nid') === key && belongs(doc, root, held)) return held;
    }
    return null;
  }

  // Elements of a document that an extension holds off the page for a while
  // (the rows of a long grid out of view): still found and patched by node
  // id, through the extension's own index of them.
  const offPage = [];   // {find(doc, nid) -> element, owns(doc, top) -> bool, expose(doc)}

  function belongs(doc, root, el) {
    if (el.isConnected || !offPage.length) return root.contains(el);
    let top = el;
    while (top.parentNode) top = top.parentNode;
    return top !== document && offPage.some((keeper) => keeper.owns(doc, top));
  }

  function orderChildren(el, kids) {
    const byNid = new Map();
    for (const child of el.children) {
      const nid = child.getAttribute('data-nid');
      if (nid != null) byNid.set(nid, child);
    }
    const moved = document.createDocumentFragment();
    for (const nid of kids) {
      const child = byNid.get(String(nid));
      if (child) moved.appendChild(child);
    }
    el.appendChild(moved);
  }

  // Fills a document's root from a page or a fragment. The page's body
  // becomes the root itself (its attributes, node id included), so that
  // patches to the body land on it; style sheets of the head come along.
  function fillRoot(root, html) {
    const parsed = new DOMParser().parseFromString(html, 'text/html');
    for (const a of Array.from(root.attributes)) root.removeAttribute(a.name);
    root.className = '';
    for (const a of Array.from(parsed.body.attributes)) {
      if (!a.name.startsWith('on')) root.setAttribute(a.name, a.value);
    }
    // Marks the root for the style sheet; a patch of the body's class cannot undo it.
    root.setAttribute('data-doc-root', '');
    const content = document.createDocumentFragment();
    for (const n of Array.from(parsed.head.querySelectorAll('style, link[rel~="stylesheet"]'))) {
      n.setAttribute('data-doc-sheet', '');
      content.appendChild(n);
    }
    while (parsed.body.firstChild) content.appendChild(parsed.body.firstChild);
    root.replaceChildren(content);
  }

  // The style sheets of a document's head live in its root, beside the
  // body's content: a patch that replaces the body's content (or the body)
  // keeps them, as the document keeps its head.
  function keepingSheets(el, change) {
    if (!el.hasAttribute('data-doc-root')) return change();
    const sheets = Array.from(el.children).filter((c) => c.hasAttribute('data-doc-sheet'));
    change();
    const lost = sheets.filter((n) => n.parentNode !== el);
    if (lost.length) el.prepend(...lost);
  }

  function fragment(html) {
    const t = document.createElement('template');
    t.innerHTML = html;
    return t.content;
  }

  function setWindowTitle(doc, text) {
    const w = windows.get(doc);
    if (!w) return;
    w.title.textContent = text || '';
    w.title.hidden = !text;
  }

  function placeWindow(w, geometry) {
    const g = geometry || {};
    const f = w.frame.style;
    f.left = (g.x || 0) + 'px';
    f.top = (g.y || 0) + 'px';
    f.width = (g.w || 400) + 'px';
    f.height = (g.h || 300) + 'px';
    w.z = Number.isFinite(g.z) ? g.z : nextZ++;
    nextZ = Math.max(nextZ, w.z + 1);
    f.zIndex = String(WINDOW_Z + 2 * w.z);
    w.title.textContent = g.title || '';
    w.title.hidden = g.title == null || g.title === '';
    if (g.modal && !w.backdrop) {
      w.backdrop = document.createElement('div');
      w.backdrop.className = 'cv-backdrop';
      stage.appendChild(w.backdrop);
    } else if (!g.modal && w.backdrop) {
      w.backdrop.remove();
      w.backdrop = null;
    }
    // Translucent where the view asks; a fade only as the window first appears.
    f.opacity = Number.isFinite(g.alpha) && g.alpha < 255 ? String(Math.max(g.alpha, 0) / 255) : '';
    if (g.fade && !w.shown) w.frame.classList.add('cv-fade-in');
    w.shown = true;
    if (w.backdrop) {
      w.backdrop.style.zIndex = String(WINDOW_Z + 2 * w.z - 1);
      // Over another window the backdrop shades it: the dimming of the main
      // page lies below every window.
      w.backdrop.classList.toggle('cv-shade', Array.from(windows.values()).some((o) => o !== w && o.z < w.z));
      // Keys go to the modal window, not to a control left focused below it.
      const focused = document.activeElement;
      if (focused && focused !== document.body && !w.frame.contains(focused)) focused.blur();
    }
  }

  function loadDocument(doc, html, geometry) {
    // Measured again once the document shows (its load may ask again).
    watched.delete(doc);
    if (!geometry) {
      closeDocument(doc);
      mainDoc = doc;
      stage.dataset.doc = doc;
      fillRoot(stageRoot(), html);
      return;
    }
    let w = windows.get(doc);
    if (!w) {
      const frame = document.createElement('div');
      // The look of a window comes from the main style sheet (window, window-title).
      frame.className = 'cv-window window';
      frame.dataset.docFrame = '';
      frame.dataset.doc = doc;
      const title = document.createElement('div');
      title.className = 'cv-titlebar window-title';
      const body = document.createElement('div');
      body.className = 'cv-window-body';
      const root = document.createElement('div');
      body.appendChild(root);
      frame.append(title, body);
      stage.appendChild(frame);
      w = {frame: frame, title: title, root: root, backdrop: null, z: 0, shown: false};
      windows.set(doc, w);
    }
    placeWindow(w, geometry);
    fillRoot(w.root, html);
  }

  function closeDocument(doc) {
    watched.delete(doc);
    nodeIndex.delete(doc);
    const w = windows.get(doc);
    if (!w) return;
    settleAfterClose();
    w.frame.remove();
    if (w.backdrop) w.backdrop.remove();
    windows.delete(doc);
    if (currentOver && currentOver.doc === doc) currentOver = null;
  }

  // The main page dimmed behind the windows above it: a translucent layer
  // under the lowest window, over the page.
  let dimLayer = null;
  function setDimmed(on) {
    if (on && !dimLayer) {
      dimLayer = document.createElement('div');
      dimLayer.className = 'cv-dim';
      dimLayer.style.zIndex = String(WINDOW_Z - 1);
      stage.appendChild(dimLayer);
    } else if (!on && dimLayer) {
      dimLayer.remove();
      dimLayer = null;
    }
  }

  // ------------------------------------------------------------ pictures

  // The stage as it shows now, drawn into a bitmap: its elements with the
  // style sheets and pictures inlined, as an SVG picture the canvas draws.
  async function captureStage(id, w, h) {
    const answer = (query, body) => deliver('/capture?id=' + id + query, body, 'application/octet-stream', false);
    let picture = null;
    let failure = null;
    try {
      picture = bitmapFile(await drawStage(w, h));
    } catch (e) {
      failure = String(e && e.message || e);
    }
    if (picture) await answer('', picture);
    else await answer('&error=' + encodeURIComponent(failure), '');
  }

  const inlined = new Map();  // url -> data: url
  async function dataUrl(url) {
    if (!url || url.startsWith('data:')) return url;
    if (!inlined.has(url)) {
      inlined.set(url, fetch(url).then((r) => r.blob()).then((blob) => new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(blob);
      })).catch(() => url));
    }
    return inlined.get(url);
  }

  async function inlineUrls(css, base) {
    const urls = new Set();
    css.replace(/url\(\s*(['"]?)([^'")]+)\1\s*\)/g, (m, q, u) => urls.add(u));
    for (const u of urls) {
      if (u.startsWith('data:')) continue;
      const data = await dataUrl(new URL(u, base).href);
      css = css.split(u).join(data);
    }
    return css;
  }

  async function drawStage(w, h) {
    let css = '';
    for (const sheet of Array.from(document.styleSheets)) {
      let rules;
      try { rules = sheet.cssRules; } catch (e) { continue; }
      css += await inlineUrls(Array.from(rules, (r) => r.cssText).join('\n'), sheet.href || location.href) + '\n';
    }
    const copy = stage.cloneNode(true);
    copy.style.transform = 'none';
    copy.style.left = '0';
    copy.style.top = '0';
    // What the user typed is state, not markup: carry it over.
    const live = stage.querySelectorAll('input, textarea, select');
    copy.querySelectorAll('input, textarea, select').forEach((el, i) => {
      if (el.type === 'checkbox' || el.type === 'radio') el.toggleAttribute('checked', live[i].checked);
      else if (el.tagName === 'SELECT') Array.from(el.options).forEach((o, k) => o.toggleAttribute('selected', k === live[i].selectedIndex));
      else if (el.tagName === 'TEXTAREA') el.textContent = live[i].value;
      else el.setAttribute('value', live[i].value);
    });
    for (const img of Array.from(copy.querySelectorAll('img'))) img.setAttribute('src', await dataUrl(img.src));
    for (const el of Array.from(copy.querySelectorAll('[style*="url("]'))) {
      el.setAttribute('style', await inlineUrls(el.getAttribute('style'), location.href));
    }
    const holder = document.createElement('div');
    holder.setAttribute('xmlns', 'http://www.w3.org/1999/xhtml');
    holder.style.cssText = 'position:relative;width:' + STAGE_W + 'px;height:' + STAGE_H + 'px';
    const style = document.createElement('style');
    style.textContent = css;
    holder.append(style, copy);
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="' + STAGE_W + '" height="' + STAGE_H + '">' +
        '<foreignObject x="0" y="0" width="100%" height="100%">' + new XMLSerializer().serializeToString(holder) +
        '</foreignObject></svg>';
    const image = new Image();
    image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = '#000';
    g.fillRect(0, 0, w, h);
    g.drawImage(image, 0, 0);
    return g.getImageData(0, 0, w, h);
  }

  // A 24-bit Windows bitmap file: rows bottom up, blue-green-red, each row
  // padded to four bytes.
  function bitmapFile(picture) {
    const w = picture.width;
    const h = picture.height;
    const row = (w * 3 + 3) & ~3;
    const size = 54 + row * h;
    const bytes = new Uint8Array(size);
    const v = new DataView(bytes.buffer);
    bytes[0] = 0x42; bytes[1] = 0x4D;
    v.setUint32(2, size, true);
    v.setUint32(10, 54, true);
    v.setUint32(14, 40, true);
    v.setInt32(18, w, true);
    v.setInt32(22, h, true);
    v.setUint16(26, 1, true);
    v.setUint16(28, 24, true);
    v.setUint32(34, row * h, true);
    v.setInt32(38, 3780, true);  // 96 dots per inch
    v.setInt32(42, 3780, true);
    const px = picture.data;
    for (let y = 0; y < h; ++y) {
      let o = 54 + (h - 1 - y) * row;
      for (let x = 0; x < w; ++x) {
        const i = (y * w + x) * 4;
        bytes[o++] = px[i + 2];
        bytes[o++] = px[i + 1];
        bytes[o++] = px[i];
      }
    }
    return bytes;
  }

  function closeAllWindows() {
    for (const doc of Array.from(windows.keys())) closeDocument(doc);
  }

  // ------------------------------------------------------------ patches

  function setStyle(el, prop, value) {
    if (value === '' || value == null) {
      el.style.removeProperty(prop);
      return;
    }
    const text = String(value);
    const important = /\s*!important\s*$/i;
    if (text.includes('!') && important.test(text)) el.style.setProperty(prop, text.replace(important, ''), 'important');
    else el.style.setProperty(prop, text);
  }

  const markupOps = new Set(['load', 'insert', 'html', 'outer']);

  function applyOp(doc, op, seq) {
    const d = op.doc != null && op.op !== 'load' && op.op !== 'close' ? op.doc : doc;
    // An extension's op may bring markup of its own. Stale again after it:
    // finding the op's own element may have filled the index before the
    // markup came (a window's first patch), and the new elements need it.
    const markup = markupOps.has(op.op) || extensionOps.has(op.op);
    const indexed = op.op === 'load' && op.doc != null ? op.doc : d;
    if (markup) markStale(indexed);
    try {
      applyOpTo(doc, d, op, seq);
    } finally {
      if (markup) markStale(indexed);
    }
  }

  function applyOpTo(doc, d, op, seq) {
    if (op.op === 'load') return loadDocument(op.doc != null ? op.doc : doc, op.html || '', op.window || null);
    if (op.op === 'close') return closeDocument(op.doc != null ? op.doc : doc);
    if (op.op === 'dim') return setDimmed(!!op.on);
    if (op.op === 'capture') return captureStage(op.id, op.w || STAGE_W, op.h || STAGE_H);
    if (op.op === 'measure') return watchSizes(op.doc != null ? op.doc : doc, op.ids || []);
    if (op.op === 'title') return setWindowTitle(op.doc != null ? op.doc : doc, op.text);
    if (op.op === 'insert') {
      const parent = findNode(d, op.parent);
      if (!parent) return skipped(op);
      if (intercepted(d, op, parent)) return;
      const before = op.before == null ? null : findNode(d, op.before);
      parent.insertBefore(fragment(op.html || ''), before && before.parentNode === parent ? before : null);
      return;
    }
    if (op.op === 'styles') {
      for (const id of op.ids || []) restyleElement(d, id, op.props || []);
      return;
    }
    if (op.op === 'style') return restyleElement(d, op.id, [[op.prop, op.value]]);
    if (op.id == null && extensionOps.has(op.op)) return extensionOps.get(op.op)(d, op, null);
    const el = findNode(d, op.id);
    if (!el) return skipped(op);
    if (intercepted(d, op, el)) return;
    switch (op.op) {
      case 'html': keepingSheets(el, () => { el.innerHTML = op.html || ''; }); break;
      case 'outer':
        if (el === rootOf(d)) keepingSheets(el, () => fillRoot(el, op.html || ''));
        else el.replaceWith(fragment(op.html || ''));
        break;
      case 'attr':
        // Handlers never come as attributes; the policy would refuse them anyway.
        if (!String(op.name).toLowerCase().startsWith('on')) el.setAttribute(op.name, op.value == null ? '' : op.value);
        break;
      case 'rmattr': el.removeAttribute(op.name); break;
      case 'text':
        keepingSheets(el, () => { el.textContent = op.text != null ? op.text : (op.value != null ? op.value : ''); });
        break;
      case 'remove': el.remove(); break;
      case 'order': orderChildren(el, op.kids || []); break;
      case 'value':
        // The server answers an event sent before what the user has typed
        // since: his keys win, and go with his next event (or went with one
        // the server has not taken yet) to be answered in their turn.
        if (sentLater(d, op.id, seq)) break;
        if (op.id in changedValues && changedValues[op.id] === controlValue(el)) break;
        el.value = op.value == null ? '' : op.value;
        delete changedValues[op.id];
        break;
      case 'checked':
        if (sentLater(d, op.id, seq)) break;
        el.checked = Boolean(op.checked != null ? op.checked : op.value);
        delete changedValues[op.id];
        break;
      case 'focus': el.focus(); break;
      case 'select': if (typeof el.select === 'function') el.select(); break;
      case 'scroll':
        if (op.top != null) el.scrollTop = op.top;
        if (op.left != null) el.scrollLeft = op.left;
        break;
      default:
        if (extensionOps.has(op.op)) extensionOps.get(op.op)(d, op, el);
        else console.warn('corvane: unknown op', op.op);
    }
  }

  // Style ops on one element: props [[name, value], ...]. A restyle of an
  // element held off the page is the keeper's to keep (a sort recolours
  // every row of a long grid, most of them out of view).
  function restyleElement(doc, id, props) {
    for (const keeper of offPage) if (keeper.restyle && keeper.restyle(doc, id, props)) return;
    const el = findNode(doc, id);
    if (!el) return skipped({op: 'style', id: id, props: props});
    for (const [prop, value] of props) {
      if (!intercepted(doc, {op: 'style', id: id, prop: prop, value: value}, el)) setStyle(el, prop, value);
    }
  }

  // An extension may take an op on itself, or prepare for it (true: taken).
  const opHooks = new Map();   // op name -> [fn]
  function intercepted(doc, op, el) {
    const fns = opHooks.get(op.op);
    if (fns) for (const fn of fns) if (fn(doc, op, el)) return true;
    return false;
  }

  function skipped(op) { console.debug('corvane: element gone for', op); }

  // Browsers no longer draw VML: each v:line (from='x1px,y1px' to='x2px,y2px',
  // strokecolor, strokeweight) gets an SVG line in the same place. The v:line
  // sits at the corner of its positioned container (stage.css).
  const SVG_NS = 'http://www.w3.org/2000/svg';
  function drawVmlLines() {
    for (const v of stage.querySelectorAll('v\\:line:not([data-drawn])')) {
      const from = (v.getAttribute('from') || '').split(',').map(parseFloat);
      const to = (v.getAttribute('to') || '').split(',').map(parseFloat);
      const svg = document.createElementNS(SVG_NS, 'svg');
      const line = document.createElementNS(SVG_NS, 'line');
      [['x1', from[0]], ['y1', from[1]], ['x2', to[0]], ['y2', to[1]]].forEach(([k, n]) => line.setAttribute(k, n || 0));
      line.setAttribute('stroke', v.getAttribute('strokecolor') || 'black');
      line.setAttribute('stroke-width', parseFloat(v.getAttribute('strokeweight')) || 1);
      svg.appendChild(line);
      v.appendChild(svg);
      v.setAttribute('data-drawn', '');
    }
  }

  function applyMessage(message) {
    if (Array.isArray(message)) {
      message.forEach(applyMessage);
      return;
    }
    if (message.op) {
      applyOp(message.doc, message);
      afterOps(message.doc);
      return;
    }
    const seq = Number.isSafeInteger(message.seq) ? message.seq : null;
    for (const op of message.ops || []) {
      try {
        applyOp(message.doc, op, seq);
      } catch (e) {
        console.error('corvane: patch failed', op, e);
      }
    }
    afterOps(message.doc);
    reportSizes(message.doc);
    for (const fn of afterMessage) {
      try {
        fn(message.doc);
      } catch (e) {
        console.error('corvane: after a message', e);
      }
    }
  }

  // ------------------------------------------------------------ sizes

  // Elements whose sizes the server reads where no style gives them, per
  // document: node id -> the sizes last reported.
  const watched = new Map();

  function watchSizes(doc, ids) {
    if (!watched.has(doc)) watched.set(doc, new Map());
    const sizes = watched.get(doc);
    for (const id of ids) sizes.set(String(id), null);
  }

  // Before anything is measured or painted: extensions settle the page.
  const opsDone = [];
  function afterOps(doc) {
    for (const fn of opsDone) {
      try {
        fn(doc);
      } catch (e) {
        console.error('corvane: after the ops', e);
      }
    }
  }

  function sizesOf(el) {
    return [el.offsetWidth, el.offsetHeight, el.clientWidth, el.clientHeight, el.offsetLeft, el.offsetTop].join(',');
  }

  // Sends the sizes that changed; not queued behind the user's events, as
  // they only keep the server's copy of the layout up to date.
  function reportSizes(doc) {
    const sizes = watched.get(doc);
    if (!sizes || !active) return;
    const values = {};
    let changed = false;
    // An element held off the page is measured where it belongs.
    let restore = null;
    for (const [nid] of sizes) {
      const el = findNode(doc, nid);
      if (el && !el.isConnected && !restore) {
        restore = offPage.map((keeper) => keeper.expose(doc));
        break;
      }
    }
    for (const [nid, last] of sizes) {
      const el = findNode(doc, nid);
      if (!el) {
        sizes.delete(nid);
        continue;
      }
      const now = sizesOf(el);
      if (now !== last) {
        sizes.set(nid, now);
        values[nid] = now;
        changed = true;
      }
    }
    if (restore) for (const fn of restore) fn();
    if (!changed) return;
    const body = JSON.stringify({doc: doc, node: 0, type: 'measure', values: values});
    deliver('/event', body, 'application/json', true).then((taken) => {
      if (taken || !active) return;
      // Refused: measured anew a little later, so that no older sizes
      // overtake newer ones.
      for (const [nid, value] of Object.entries(values)) if (sizes.get(nid) === value) sizes.set(nid, null);
      setTimeout(() => reportSizes(doc), MAX_BACKOFF_MS / 5);
    });
  }

  // ------------------------------------------------------------ delivery

  // Pointer reports the server may drop under load: one refused is not sent
  // again, as the next one says where the pointer is.
  const DROPPABLE = new Set(['mouseover', 'mouseout']);
  // Refusals in a row after which the page says its input waits.
  const REFUSALS_TOLD = 3;
  let refusals = 0;

  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // The server's Retry-After at least, longer after each refusal.
  function retryDelay(response, attempt) {
    const after = Number(response.headers.get('Retry-After'));
    const asked = Number.isFinite(after) && after > 0 ? after * 1000 : 0;
    return Math.max(asked, Math.min(250 * 2 ** attempt, MAX_BACKOFF_MS));
  }

  // POSTs until the program takes it: a full queue answers 503 and the same
  // message goes again after a pause, so that (the caller waiting) its place
  // in the order is kept. True once taken; false when the program is gone or
  // restarting (the stream shows it), this window no longer shows it (the
  // page says why), or a refused message may be dropped.
  async function deliver(url, body, contentType, mayDrop) {
    for (let attempt = 0; ; ++attempt) {
      let response;
      try {
        response = await fetch(url, {method: 'POST', credentials: 'same-origin',
          headers: {'Content-Type': contentType}, body: body});
      } catch {
        return false;
      }
      if (response.status !== 503) {
        if (refusals) {
          refusals = 0;
          hideStatus('refused');
        }
        return response.ok;
      }
      if (mayDrop || !active) return false;
      if (++refusals === REFUSALS_TOLD) {
        showStatus('The program is busy and has not taken your input yet; sending it again\u2026', null,
          'refused');
      }
      await pause(retryDelay(response, attempt));
      if (!active) return false;
    }
  }

  // ------------------------------------------------------------ the stream

  let source = null;
  let active = true;
  let backoff = 250;
  let lostTimer = null;

  // The browser's major version, told to the server with each connection.
  function browserMajor() {
    const m = /(?:Chrome|Firefox|Version)\/(\d+)/.exec(navigator.userAgent);
    return m ? Number(m[1]) : 0;
  }

  function connect() {
    hideStatus();
    refusals = 0;
    active = true;
    document.body.classList.remove('cv-inactive');
    source = new EventSource('/events?v=' + browserMajor());
    source.addEventListener('open', () => {
      backoff = 250;
      clearTimeout(lostTimer);
      hideStatus('lost');
      // The server answers a new connection with the full state; the
      // numbers it tells may now be another window's.
      sentSeq.clear();
      closeAllWindows();
      setDimmed(false);
    });
    source.addEventListener('message', (e) => {
      let message;
      try {
        message = JSON.parse(e.data);
      } catch (err) {
        console.error('corvane: not a message', e.data);
        return;
      }
      applyMessage(message);
      drawVmlLines();
    });
    source.addEventListener('takeover', () => {
      source.close();
      source = null;
      // This window is only a picture now: it sends nothing until it takes over again.
      active = false;
      document.body.classList.add('cv-inactive');
      showStatus('The program is now shown in another window.', {label: 'Show it here', run: connect}, 'takeover');
    });
    source.addEventListener('ended', () => {
      source.close();
      source = null;
      clearTimeout(lostTimer);
      // Nothing more is sent: the page stays as the program left it.
      active = false;
      outbox.length = 0;
      document.body.classList.add('cv-inactive');
      showStatus('The program has ended. This window can be closed.', null, 'ended');
    });
    source.addEventListener('error', () => {
      clearTimeout(lostTimer);
      lostTimer = setTimeout(() => showStatus('Connection to the program lost; reconnecting\u2026', null, 'lost'), 1000);
      if (source && source.readyState === EventSource.CLOSED) {
        // Refused or failed outright: the browser gives up, so try again ourselves.
        source = null;
        setTimeout(connect, backoff);
        backoff = Math.min(backoff * 2, MAX_BACKOFF_MS);
      }
    });
  }

  // ------------------------------------------------------------ events out

  const outbox = [];
  let sending = false;
  let changedValues = {};
  // The user's events are numbered; per control ("<doc> <nid>"), the number
  // of the last event that carried its value.
  let lastSeq = 0;
  const sentSeq = new Map();
  function sentLater(doc, nid, seq) {
    const sent = sentSeq.get(doc + ' ' + nid);
    return seq != null && sent != null && sent > seq;
  }
  let currentOver = null;   // {doc, nid} under the pointer
  let reportedOver = null;  // what the server was last told

  function frameOf(el) { return el && el.closest ? el.closest('[data-doc-frame]') : null; }
  function nodeOf(el) { return el && el.closest ? el.closest('[data-nid]') : null; }
  function nidOf(el) {
    const n = nodeOf(el);
    return n ? Number(n.dataset.nid) : 0;
  }

  // The document an event belongs to: the frame of its target, else the
  // topmost window, else the main page.
  function docOf(el) {
    const frame = frameOf(el);
    if (frame) return frame.dataset.doc || null;
    let top = null;
    for (const [doc, w] of windows) if (!top || w.z > windows.get(top).z) top = doc;
    return top || mainDoc;
  }

  function localPoint(e, el) {
    const frame = frameOf(el);
    const area = frame ? (frame.classList.contains('cv-window') ? frame.querySelector('.cv-window-body') : frame) : stage;
    const r = area.getBoundingClientRect();
    return {x: (e.clientX - r.left) / scale, y: (e.clientY - r.top) / scale};
  }

  // Buttons as the old event model numbers them.
  function buttonOf(e) {
    if (e.type === 'contextmenu') return 2;
    return ({0: 1, 1: 4, 2: 2})[e.button] || 0;
  }

  const CODE_TO_VK = {
    Enter: 13, Tab: 9, Escape: 27, Backspace: 8, Space: 32, Delete: 46, Insert: 45,
    ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Home: 36, End: 35, PageUp: 33, PageDown: 34,
    ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18,
  };
  function keyCodeOf(e) {
    if (e.keyCode) return e.keyCode;
    if (CODE_TO_VK[e.code]) return CODE_TO_VK[e.code];
    const m = /^(?:Key|Digit)([A-Z0-9])$/.exec(e.code || '');
    if (m) return m[1].charCodeAt(0);
    const f = /^F([0-9]{1,2})$/.exec(e.code || '');
    return f ? 111 + Number(f[1]) : 0;
  }

  function describe(type, e, target) {
    const ev = {doc: docOf(target), node: nidOf(target), type: type, button: 0, keyCode: 0,
      shift: !!e.shiftKey, ctrl: !!e.ctrlKey, alt: !!e.altKey, x: 0, y: 0};
    if ('clientX' in e) {
      const p = localPoint(e, target);
      ev.x = p.x;
      ev.y = p.y;
      ev.button = buttonOf(e);
    }
    if ('key' in e) ev.keyCode = keyCodeOf(e);
    return ev;
  }

  function queue(ev) {
    if (ev.doc == null || !active) return;
    ev.over = currentOver;
    // What was typed up to this event goes with it, not with a later one
    // that happens to be sent first.
    ev.seq = ++lastSeq;
    ev.values = changedValues;
    for (const nid of Object.keys(changedValues)) sentSeq.set(ev.doc + ' ' + nid, ev.seq);
    changedValues = {};
    outbox.push(ev);
    pump();
  }

  function send(ev) {
    if (!ev.values) ev.values = {};
    return deliver('/event', JSON.stringify(ev), 'application/json', DROPPABLE.has(ev.type));
  }

  function sameNode(a, b) { return a === b || (a && b && a.doc === b.doc && a.nid === b.nid); }

  // Tells the server where the pointer is now, as one mouseout and one mouseover.
  async function syncHover(target) {
    if (sameNode(target, reportedOver)) return;
    const from = reportedOver;
    reportedOver = target;
    if (from && rootOf(from.doc)) {
      await send({doc: from.doc, node: from.nid, type: 'mouseout', related: target ? target.nid : null});
    }
    if (target && rootOf(target.doc)) {
      await send({doc: target.doc, node: target.nid, type: 'mouseover', related: from ? from.nid : null});
    }
  }

  async function pump() {
    if (sending || !active) return;
    sending = true;
    try {
      for (;;) {
        const ev = outbox.shift();
        if (ev) {
          await syncHover(ev.over);
          delete ev.over;
          await send(ev);
        } else if (!sameNode(currentOver, reportedOver)) {
          await syncHover(currentOver);
        } else {
          break;
        }
      }
    } finally {
      sending = false;
    }
  }

  // ------------------------------------------------------------ listening

  function allowed(target, attribute) {
    return !!(target && target.closest && target.closest('[' + attribute + ']'));
  }

  function inDocument(target) { return !!nodeOf(target) && !!frameOf(target); }

  // A window that closes under the pointer: what the pointer does next in
  // the same place belongs to the window, not to the page beneath. The rest
  // of the click that closed it (a double click's second press, a release)
  // is dropped, and so is the hover the browser reports for what now lies
  // under the still pointer, until the pointer moves or a new click begins.
  // Heard on the window, before any script of the page hears it.
  let pressDoc = null;    // the document the current click began in
  let pointer = null;     // {x, y}: where the pointer was last seen
  let settling = null;    // where it stood when a window closed
  function shown(doc) { return doc === mainDoc || windows.has(doc); }
  function pressedIn(e) {
    const frame = frameOf(e.target);
    return frame ? frame.dataset.doc || null : null;
  }
  // The windows up when the last one closed: a window opened since (the
  // next message in the same place) takes a press of its own, whatever the
  // browser counts as a double click.
  let upAtClose = new Set();
  function settleAfterClose() {
    settling = pointer;
    upAtClose = new Set(windows.keys());
  }
  function newSinceClose(doc) { return doc != null && doc !== mainDoc && windows.has(doc) && !upAtClose.has(doc); }
  function still(e) {
    return !!settling && Math.abs(e.clientX - settling.x) < 1 && Math.abs(e.clientY - settling.y) < 1;
  }
  function drop(e) {
    e.stopImmediatePropagation();
    e.preventDefault();
  }
  // The page beneath hears where the pointer is once it moves on its own.
  function endSettling(e) {
    settling = null;
    if (e.target instanceof Element) {
      e.target.dispatchEvent(new MouseEvent('mouseover', {bubbles: true, clientX: e.clientX, clientY: e.clientY}));
    }
  }
  window.addEventListener('mousemove', (e) => {
    pointer = {x: e.clientX, y: e.clientY};
    if (settling && !still(e)) endSettling(e);
  }, true);
  window.addEventListener('mousedown', (e) => {
    pointer = {x: e.clientX, y: e.clientY};
    if (e.detail > 1 && pressDoc != null && !shown(pressDoc) && !newSinceClose(pressedIn(e))) return drop(e);
    if (e.detail <= 1 || !shown(pressDoc)) pressDoc = pressedIn(e);
    if (settling) endSettling(e);
  }, true);
  for (const type of ['mouseup', 'click', 'dblclick', 'auxclick']) {
    window.addEventListener(type, (e) => {
      // A click of the keyboard (detail 0) was never pressed anywhere.
      if (!e.isTrusted || (type !== 'mouseup' && e.detail === 0)) return;
      if (pressDoc != null && !shown(pressDoc)) drop(e);
    }, true);
  }
  for (const type of ['mouseover', 'mouseout']) {
    window.addEventListener(type, (e) => {
      if (!e.isTrusted) return;
      if (still(e)) return e.stopImmediatePropagation();
      settling = null;
      pointer = {x: e.clientX, y: e.clientY};
    }, true);
  }

  document.addEventListener('click', (e) => {
    if (e.target.closest && e.target.closest('a[href]') && !allowed(e.target, 'data-allow-default')) e.preventDefault();
    if (inDocument(e.target)) queue(describe('click', e, e.target));
  });
  document.addEventListener('auxclick', (e) => {
    if (e.button === 1 && inDocument(e.target)) queue(describe('click', e, e.target));
  });
  document.addEventListener('dblclick', (e) => {
    if (inDocument(e.target)) queue(describe('dblclick', e, e.target));
  });
  document.addEventListener('contextmenu', (e) => {
    if (!allowed(e.target, 'data-allow-contextmenu')) e.preventDefault();
    if (inDocument(e.target)) queue(describe('contextmenu', e, e.target));
  });
  document.addEventListener('selectstart', (e) => {
    const t = e.target.nodeType === Node.ELEMENT_NODE ? e.target : e.target.parentElement;
    if (!t || t.closest('input, textarea') || allowed(t, 'data-allow-select')) return;
    e.preventDefault();
  });
  document.addEventListener('dragstart', (e) => {
    if (!allowed(e.target, 'data-allow-drag')) e.preventDefault();
  });
  document.addEventListener('submit', (e) => e.preventDefault());

  function cancelsKey(target, code) {
    const holder = target && target.closest ? target.closest('[data-cancel-keys]') : null;
    if (!holder) return false;
    return holder.getAttribute('data-cancel-keys').split(/[\s,]+/).includes(String(code));
  }
  for (const type of ['keydown', 'keypress', 'keyup']) {
    document.addEventListener(type, (e) => {
      const target = e.target === document.body ? null : e.target;
      const ev = describe(type, e, target);
      if (type === 'keydown' && cancelsKey(target || rootOf(ev.doc), ev.keyCode)) e.preventDefault();
      queue(ev);
    });
  }

  document.addEventListener('mouseover', (e) => {
    const n = nodeOf(e.target);
    const frame = frameOf(e.target);
    currentOver = n && frame ? {doc: frame.dataset.doc, nid: Number(n.dataset.nid)} : null;
    pump();
  });
  document.addEventListener('mouseout', (e) => {
    if (!e.relatedTarget || !nodeOf(e.relatedTarget)) {
      currentOver = null;
      pump();
    }
  });

  // Form controls: remember what changed; it goes with the next event.
  function controlValue(el) {
    if (el.type === 'checkbox' || el.type === 'radio') return el.checked ? 'true' : 'false';
    if (el.tagName === 'SELECT') {
      if (!el.multiple) return String(el.selectedIndex);
      return Array.from(el.options).filter((o) => o.selected).map((o) => o.index).join(',');
    }
    return el.value;
  }
  function noteValue(e) {
    const el = e.target;
    if (!el || !el.dataset || el.dataset.nid == null || !('value' in el)) return;
    changedValues[el.dataset.nid] = controlValue(el);
    // A checked option button unchecks the others of its group.
    if (el.type === 'radio' && el.checked && el.name) {
      const scope = frameOf(el) || document;
      for (const other of scope.querySelectorAll('input[type="radio"]')) {
        if (other !== el && other.name === el.name && other.dataset.nid != null) {
          changedValues[other.dataset.nid] = 'false';
        }
      }
    }
  }
  // Boxes that take digits only drop every other character as it is typed.
  document.addEventListener('beforeinput', (e) => {
    const el = e.target;
    if (el && el.closest && el.closest('[data-digits-only]') && e.data && /[^0-9]/.test(e.data)) e.preventDefault();
  });
  document.addEventListener('input', noteValue);
  document.addEventListener('change', (e) => {
    noteValue(e);
    if (inDocument(e.target)) queue(describe('change', e, e.target));
  });

  // ------------------------------------------------------------ extensions

  // The behaviours of the pages (hover, menus, the grid, ...) live in scripts
  // of their own, loaded after this one, and use only this:
  //   Corvane.onOp(name, fn(doc, op, el))  an op of theirs; el is the element of
  //                                        op.id, or null for an op without an id
  //   Corvane.afterMessage(fn(doc))        after a message's ops were applied
  //   Corvane.eventFor(type, domEvent, el) an event as the user's events are built
  //   Corvane.send(ev)                     sent in order with the user's events
  //   Corvane.beforeOp(names, fn(doc, op, el))  before an op of these names on el (for
  //                                        insert: its parent); true takes the op (not applied here)
  //   Corvane.afterOps(fn(doc))            after a message's ops, before sizes are read
  //   Corvane.keepOffPage({find(doc, nid), owns(doc, top), expose(doc) -> undo, restyle(doc, nid, props)})
  //                                        elements held out of the page stay the
  //                                        document's; expose puts them back to be measured;
  //                                        restyle (true: taken) style ops ([[name, value], ...])
  //                                        on one of them
  //   Corvane.setStyle(el, prop, value)   as the op style sets it
  //   Corvane.findNode(doc, nid), docOf(el), nidOf(el), rootOf(doc), stage, scale()
  const extensionOps = new Map();
  const afterMessage = [];
  window.Corvane = Object.freeze({
    onOp: (name, fn) => { extensionOps.set(name, fn); },
    afterMessage: (fn) => { afterMessage.push(fn); },
    beforeOp: (names, fn) => {
      for (const name of names) opHooks.set(name, (opHooks.get(name) || []).concat(fn));
    },
    afterOps: (fn) => { opsDone.push(fn); },
    keepOffPage: (keeper) => { offPage.push(keeper); },
    eventFor: (type, e, el) => describe(type, e, el),
    send: (ev) => queue(ev),
    findNode: findNode,
    setStyle: setStyle,
    docOf: docOf,
    nidOf: nidOf,
    rootOf: rootOf,
    stage: stage,
    scale: () => scale,
  });

  // Once every script of the page has run, so that theirs hear the first state.
  // This one is deferred: it runs when the page is already 'interactive' but
  // before the deferred scripts after it, which all run before
  // DOMContentLoaded; between them the browser may deliver the first events.
  if (document.readyState === 'complete') connect();
  else document.addEventListener('DOMContentLoaded', connect, {once: true});
})();
