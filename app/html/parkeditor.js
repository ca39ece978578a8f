// The ball-park editor's pointer work in the browser: a fence point of the
// park's outline dragged up or down its path (the distance goes
// into the point's Distance field as typed text, and the field reports its
// change, so that the program limits and redraws it); the numeric fields'
// keys (digits and the decimal point); and in the GameCast layout editor
// the guide line from home plate to the ball-flight marker under the
// pointer or being dragged, and the dragging of its markers (QZDrag="1"):
// the browser moves them and reports where each was left, as the event
// "dragdone" with the marker's left and top in x and y.
'use strict';

(function () {
  const C = window.Corvane;
  // ------------------------------------------------------------ keys

  document.addEventListener('keypress', (e) => {
    const el = e.target;
    if (!(el instanceof HTMLInputElement) || el.getAttribute('data-accept') !== 'decimal') return;
    if (e.ctrlKey || e.altKey || e.metaKey || e.key.length !== 1) return;
    if (!/[0-9.]/.test(e.key)) e.preventDefault();
  }, true);

  // ------------------------------------------------------------ fence points

  let fence = null;  // {svg, point, x0, across, divisor, homeY, scale, field, feet}

  function svgPoint(svg, e) {
    const m = svg.getScreenCTM();
    if (!m) return null;
    const p = new DOMPoint(e.clientX, e.clientY).matrixTransform(m.inverse());
    return {x: p.x, y: p.y};
  }

  document.addEventListener('mousedown', (e) => {
    const point = e.target instanceof Element ? e.target.closest('.fence-point') : null;
    if (!point || e.button !== 0) return;
    const holder = point.closest('[data-drag-fence]');
    const svg = point.closest('svg');
    const root = point.closest('[data-doc-root]') || document;
    if (!holder || !svg) return;
    const index = Number(point.getAttribute('data-fence')) - 1;
    const field = root.querySelector('#txtDist_' + index);
    if (!field) return;
    e.preventDefault();
    e.stopPropagation();
    holder.classList.add('bp-dragging');
    fence = {
      holder: holder, svg: svg, point: point, field: field, feet: null,
      x0: Number(point.getAttribute('data-x0')), across: Number(point.getAttribute('data-across')),
      divisor: Number(point.getAttribute('data-divisor')) / 1000, homeY: Number(svg.getAttribute('data-home-y')),
      scale: Number(svg.getAttribute('data-scale')),
    };
  }, true);

  document.addEventListener('mousemove', (e) => {
    if (!fence) return;
    const p = svgPoint(fence.svg, e);
    if (!p) return;
    const a = fence.across;
    // The pointer's height above home plate along the point's path: straight
    // up, or out along a foul line; the drawing's divisor turns it into feet.
    const along = Math.max(1, ((fence.homeY - p.y) + a * (p.x - fence.x0)) / (1 + a * a));
    fence.feet = Math.round(along / fence.scale * fence.divisor);
    fence.point.setAttribute('cx', (fence.x0 + a * along).toFixed(1));
    fence.point.setAttribute('cy', (fence.homeY - along).toFixed(1));
    fence.point.setAttribute('data-feet', String(fence.feet));
  }, true);

  document.addEventListener('mouseup', () => {
    if (!fence) return;
    const done = fence;
    fence = null;
    done.holder.classList.remove('bp-dragging');
    if (done.feet == null) return;
    done.field.value = String(done.feet);
    done.field.dispatchEvent(new Event('input', {bubbles: true}));
    done.field.dispatchEvent(new Event('change', {bubbles: true}));
  }, true);

  // ------------------------------------------------------------ the guide line

  const SVG_NS = 'http://www.w3.org/2000/svg';
  let guided = null;  // the ball-flight marker being dragged

  function drawGuide(root, x, y) {
    const canvas = root.querySelector('#linecanvas');
    const origin = root.querySelector('#origin');
    if (!canvas || !origin) return;
    canvas.replaceChildren();
    if (x == null) return;
    const line = document.createElementNS(SVG_NS, 'line');
    line.setAttribute('x1', String(origin.offsetLeft + origin.offsetWidth / 2));
    line.setAttribute('y1', String(origin.offsetTop + origin.offsetHeight / 2));
    line.setAttribute('x2', String(x));
    line.setAttribute('y2', String(y));
    line.setAttribute('stroke', 'white');
    line.setAttribute('stroke-width', '2');
    canvas.appendChild(line);
  }

  function gamecastRoot(el) {
    const body = el && el.closest ? el.closest('[data-gamecast]') : null;
    return body ? (body.closest('[data-doc-root]') || body) : null;
  }

  function markerFoot(el) {
    return [el.offsetLeft + el.offsetWidth * 0.5, el.offsetTop + el.offsetHeight + 2];
  }

  document.addEventListener('mousedown', (e) => {
    const el = e.target instanceof Element ? e.target : null;
    guided = el && el.classList.contains('loc') && gamecastRoot(el) ? el : null;
  });
  document.addEventListener('mousemove', () => {
    if (!guided) return;
    const [x, y] = markerFoot(guided);
    drawGuide(gamecastRoot(guided), x, y);
  });
  document.addEventListener('mouseup', () => { guided = null; });

  let marker = null;  // {el, x, y, left, top}: the marker being dragged and where it started
  document.addEventListener('mousedown', (e) => {
    const el = e.target instanceof Element ? e.target : null;
    if (!C || !el || e.button !== 0 || el.getAttribute('qzdrag') !== '1' || !gamecastRoot(el)) return;
    e.preventDefault();
    const p = C.eventFor('mousedown', e, el);
    marker = {el: el, x: p.x, y: p.y, left: el.offsetLeft, top: el.offsetTop};
  }, true);
  document.addEventListener('mousemove', (e) => {
    if (!marker || !(e.buttons & 1)) return;
    const p = C.eventFor('mousemove', e, marker.el);
    marker.el.style.left = Math.round(marker.left + p.x - marker.x) + 'px';
    marker.el.style.top = Math.round(marker.top + p.y - marker.y) + 'px';
  }, true);
  document.addEventListener('mouseup', (e) => {
    if (!marker) return;
    const done = marker;
    marker = null;
    const ev = C.eventFor('dragdone', e, done.el);
    ev.x = parseFloat(done.el.style.left) || 0;
    ev.y = parseFloat(done.el.style.top) || 0;
    C.send(ev);
  }, true);
  document.addEventListener('mouseover', (e) => {
    const el = e.target instanceof Element ? e.target : null;
    const root = gamecastRoot(el);
    if (!root || guided) return;
    if (el.classList.contains('loc')) {
      const [x, y] = markerFoot(el);
      drawGuide(root, x, y);
    } else {
      drawGuide(root, null, null);
    }
  });
})();
