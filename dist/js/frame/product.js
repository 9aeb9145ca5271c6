// The product's identity: the only place that holds its name, version and words. The document
// title, the status-bar chip, the About box, exported comments, the schedule footer and saved
// projects are all made from it.
const PRODUCT = {
  name: 'Zentrel Markup',
  version: '2.9.2',
  vendor: 'TZQ Zentrel',
  family: 'Part of the Zentrel toolset — practical software for engineers, architects and construction professionals.',
  tagline: 'Mark up drawings, photos and PDFs — clouds, dimensions, callouts and numbered comments — then issue them for review.',
  contact: '',
  copyright: '© 2026 TZQ Zentrel',
};

// Writes the identity into the frame. Every text goes in as text, never as markup.
function applyBranding() {
  const setText = (id, text) => { const el = document.getElementById(id); if (el) el.textContent = text; };
  const setPicture = (id, src) => { const el = document.getElementById(id); if (el) el.src = src; };
  document.title = PRODUCT.name;
  const icon = document.getElementById('favicon');
  if (icon) { icon.type = 'image/png'; icon.href = LOGO_MARK; }
  setPicture('brandLogo', LOGO_MARK);
  setPicture('dzLogo', LOGO_MARK);
  setPicture('aboutLogo', LOGO_FULL);
  const aboutLogo = document.getElementById('aboutLogo');
  if (aboutLogo) aboutLogo.alt = PRODUCT.vendor;
  setText('brandName', PRODUCT.name.replace(/ /g, '\u00a0'));
  setText('brandVer', 'v' + PRODUCT.version);
  setText('dzTitle', PRODUCT.name);
  setText('aboutName', PRODUCT.name);
  setText('aboutVer', 'Version ' + PRODUCT.version + ' · ' + PRODUCT.vendor);
  setText('aboutTagline', PRODUCT.tagline);
  setText('aboutFamily', PRODUCT.contact ? PRODUCT.family + '  ·  ' + PRODUCT.contact : PRODUCT.family);
  setText('aboutCopy', PRODUCT.copyright);
}

// The chip in the status bar opens the About box; its Close button hides it.
function wireAboutBox() {
  const modal = document.getElementById('aboutModal');
  document.getElementById('brandChip')?.addEventListener('click', () => modal.classList.add('show'));
  document.getElementById('aboutClose')?.addEventListener('click', () => modal.classList.remove('show'));
}
