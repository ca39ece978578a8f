// Pop-up menus and the pages' shortcut keys, on the browser's side.
//
// A menu is an element the program puts into a document (data-popup-menu,
// items data-menu-item=N, data-menu-disabled on a greyed item, separators);
// this script places it inside the page, answers the pointer and the keys at
// once and sends back only what the user meant: "menupick" on the item
// picked, "menuclose" on the menu when it was dismissed (a click elsewhere,
// Escape). The menu hides at once; the program then takes it away.
//
// The shortcut keys of the pages are kept from the browser's own
// accelerators (history, find, full screen, ...); the key-down still goes
// to the program, which decides what the key does.
'use strict';

(function () {
  const C = window.Corvane;
  if (!C) return;

  // With Ctrl: H G A T Y L R M I U K X, F9 F10 F12. Without: F8 F11, keypad +.
  const CTRL_KEYS = new Set([72, 71, 65, 84, 89, 76, 82, 77, 73, 85, 75, 88, 120, 121, 123]);
  const PLAIN_KEYS = new Set([119, 122, 107]);

  let open = null;  // {doc, menu}

  function isTextField(el) {
    return !!(el && el.closest && el.closest('input, textarea, select, [contenteditable="true"]'));
  }

  function items(menu) {
    return Array.from(menu.querySelectorAll('[data-menu-item]'));
  }

  function setActive(menu, item) {
    for (const el of menu.querySelectorAll('.PopupMenuItem.active')) el.classList.remove('active');
    if (item) item.classList.add('active');
  }

  function hide(menu) {
    menu.style.display = 'none';
    if (open && open.menu === menu) open = null;
  }

  function pick(e, item) {
    const menu = item.closest('[data-popup-menu]');
    hide(menu);
    C.send(C.eventFor('menupick', e, item));
  }

  function dismiss(e) {
    if (!open) return;
    const menu = open.menu;
    hide(menu);
    if (menu.isConnected) C.send(C.eventFor('menuclose', e, menu));
  }

  // Keeps the menu inside the document it shows in.
  function place(menu) {
    const root = menu.offsetParent || menu.parentElement;
    if (!root) return;
    const w = root.clientWidth;
    const h = root.clientHeight;
    let x = menu.offsetLeft;
    let y = menu.offsetTop;
    if (x + menu.offsetWidth > w) x = Math.max(0, w - menu.offsetWidth - 2);
    if (y + menu.offsetHeight > h) y = Math.max(0, y - menu.offsetHeight);
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
  }

  function prepare(doc, menu) {
    menu.setAttribute('data-menu-ready', '');
    if (open && open.menu !== menu) hide(open.menu);
    open = {doc: doc, menu: menu};
    place(menu);
    menu.tabIndex = -1;
    menu.focus({preventScroll: true});
    const stop = (e) => e.stopPropagation();
    for (const type of ['mousedown', 'mouseup', 'mouseover', 'mouseout', 'dblclick', 'auxclick', 'keyup', 'keypress']) {
      menu.addEventListener(type, stop);
    }
    menu.addEventListener('contextmenu', (e) => {
      e.preventDefault();
      e.stopPropagation();
    });
    menu.addEventListener('mousemove', (e) => {
      const item = e.target.closest('[data-menu-item]');
      setActive(menu, item && !item.hasAttribute('data-menu-disabled') ? item : null);
    });
    menu.addEventListener('click', (e) => {
      e.stopPropagation();
      const item = e.target.closest('[data-menu-item]');
      if (item && !item.hasAttribute('data-menu-disabled')) pick(e, item);
    });
    menu.addEventListener('keydown', (e) => {
      e.stopPropagation();
      e.preventDefault();
      const enabled = items(menu).filter((el) => !el.hasAttribute('data-menu-disabled'));
      const current = menu.querySelector('.PopupMenuItem.active');
      const at = enabled.indexOf(current);
      if (e.key === 'Escape') {
        dismiss(e);
      } else if (e.key === 'ArrowDown' && enabled.length) {
        setActive(menu, enabled[(at + 1) % enabled.length]);
      } else if (e.key === 'ArrowUp' && enabled.length) {
        setActive(menu, enabled[(at - 1 + enabled.length) % enabled.length]);
      } else if (e.key === 'Enter' && current) {
        pick(e, current);
      } else if (e.key && e.key.length === 1) {
        const hit = enabled.find((el) => el.dataset.accessKey === e.key.toLowerCase());
        if (hit) pick(e, hit);
      }
    });
  }

  C.afterMessage((doc) => {
    const root = C.rootOf(doc);
    if (!root) return;
    if (open && !open.menu.isConnected) open = null;
    for (const menu of root.querySelectorAll('[data-popup-menu]:not([data-menu-ready])')) prepare(doc, menu);
  });

  // A press anywhere but on the menu dismisses it; the press itself goes on.
  document.addEventListener('mousedown', (e) => {
    if (open && !open.menu.contains(e.target)) dismiss(e);
  }, true);
  window.addEventListener('blur', () => {
    if (open) dismiss(new MouseEvent('mousedown'));
  });

  document.addEventListener('keydown', (e) => {
    if (open && e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      dismiss(e);
      return;
    }
    const code = e.keyCode;
    const ours = e.ctrlKey ? CTRL_KEYS.has(code) : (!e.altKey && PLAIN_KEYS.has(code));
    if (ours && !isTextField(e.target)) e.preventDefault();
  }, true);

})();
