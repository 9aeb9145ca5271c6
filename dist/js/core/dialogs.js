// The page's questions: one dialog, `askModal`, shows one question at a time, in the order asked.
// While a question is shown it holds the keyboard, so no page shortcut fires behind it.

// Tail of the chain of questions asked so far; it never rejects.
let askBusy = Promise.resolve();

// Starts fn once every earlier question is answered, whether its flow succeeded or failed.
function askQueue(fn) {
  const turn = askBusy.then(() => fn());
  askBusy = turn.catch(() => {});
  return turn;
}

// Shows one question. buttons: [{label, kind, pick}], pick() giving the answer; onKey(e, answer)
// handles the keys the question gives a meaning to. Every key stops here, and Tab goes round
// the dialog's controls only.
function askShow(title, hint, preset, buttons, onKey) {
  return new Promise((resolve) => {
    const modal = $('askModal');
    const field = $('askInput');
    const row = $('askRow');
    $('askTitle').textContent = title;
    $('askHint').textContent = hint || '';
    $('askHint').hidden = !hint;
    field.hidden = preset === null;
    field.value = preset || '';

    let open = true;
    const answer = (value) => {
      if (!open) return;
      open = false;
      modal.classList.remove('show');
      window.removeEventListener('keydown', keys, true);
      resolve(value);
    };
    const keys = (e) => {
      e.stopImmediatePropagation();
      // The focus stays on the dialog's own controls, so no key acts on a control behind it.
      if (!modal.contains(e.target)) e.preventDefault();
      if (e.key === 'Tab') {
        e.preventDefault();
        focusNextIn(modal, e.shiftKey);
      }
      onKey(e, answer);
    };

    row.replaceChildren(...buttons.map((b) => {
      const el = document.createElement('button');
      el.type = 'button';
      el.className = b.kind || 'cancel';
      el.textContent = b.label;
      el.addEventListener('click', () => answer(b.pick()));
      return el;
    }));
    window.addEventListener('keydown', keys, true);
    modal.classList.add('show');
  });
}

// Tab and Shift+Tab cycle through the dialog's shown controls.
function focusNextIn(modal, back) {
  const controls = [...modal.querySelectorAll('input, button')].filter((el) => !el.hidden);
  if (!controls.length) return;
  const i = controls.indexOf(document.activeElement);
  const next = i < 0 ? (back ? controls.length - 1 : 0) : (i + (back ? -1 : 1) + controls.length) % controls.length;
  controls[next].focus();
}

// Answers the text exactly as typed, or null when cancelled.
function askText(title, hint, preset) {
  return askQueue(() => {
    const field = $('askInput');
    const shown = askShow(title, hint, preset == null ? '' : String(preset), [
      { label: 'Cancel', kind: 'cancel', pick: () => null },
      { label: 'OK', kind: 'ok', pick: () => field.value },
    ], (e, answer) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        answer(null);
      } else if (e.key === 'Enter' && !e.isComposing) {
        e.preventDefault();
        answer(field.value);
      }
    });
    // Typing replaces the preset.
    setTimeout(() => {
      field.focus();
      field.select();
    }, 0);
    return shown;
  });
}

// buttons: [{key, label, kind}]. Escape answers the first button's key, so callers list the
// answer that changes nothing first.
function askChoice(title, hint, buttons) {
  return askQueue(() => {
    const modal = $('askModal');
    const shown = askShow(title, hint, null, buttons.map((b) => ({ label: b.label, kind: b.kind, pick: () => b.key })),
      (e, answer) => {
        if (e.key === 'Escape') {
          e.preventDefault();
          answer(buttons[0].key);
        } else if (e.key === 'Enter') {
          // There is no default button, and a focused one is not chosen by Enter either.
          e.preventDefault();
        }
      });
    // The box takes the focus, so a toolbar button that opened the dialog no longer holds it.
    const box = modal.firstElementChild;
    if (!box.hasAttribute('tabindex')) box.tabIndex = -1;
    box.focus();
    return shown;
  });
}
