// The format question of the save-window tool: → "png", "jpeg", "pdf", or null for Cancel and
// for the dialog hidden by other means (Escape).
function chooseFormat() {
  const modal = $('fmtModal');
  const buttons = [...modal.querySelectorAll('button[data-fmt]')];
  return new Promise((resolve) => {
    let open = true;
    const finish = (fmt) => {
      if (!open) return;
      open = false;
      watch.disconnect();
      for (const b of buttons) b.removeEventListener('click', pick);
      modal.classList.remove('show');
      resolve(fmt);
    };
    const pick = (e) => finish(e.currentTarget.dataset.fmt || null);
    const watch = new MutationObserver(() => { if (!modal.classList.contains('show')) finish(null); });
    for (const b of buttons) b.addEventListener('click', pick);
    modal.classList.add('show');
    watch.observe(modal, { attributes: true, attributeFilter: ['class'] });
  });
}
