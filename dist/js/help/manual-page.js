// The manual page: a card index of the topics in help-content.js under their headings, a search box
// and one topic at a time. Everything from the tables goes into the page as text.
(() => {
  const cats = Array.isArray(window.HELP_CATS) ? window.HELP_CATS : [];
  const topics = Array.isArray(window.HELP_TOPICS) ? window.HELP_TOPICS : [];
  const index = document.getElementById('index');
  const topicPage = document.getElementById('topic');
  const none = document.getElementById('none');
  const search = document.getElementById('q');

  const el = (tag, className, text) => {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text != null) node.textContent = text;
    return node;
  };

  // What a search looks in; headings, blurbs and captions are not searched.
  function hay(topic) {
    return [topic.title, topic.summary, ...(topic.how || []), ...(topic.flow || []), ...(topic.steps || []), topic.keys || '']
      .join(' ').toLowerCase();
  }

  function buildIndex(text) {
    const filter = String(text || '').trim().toLowerCase();
    index.replaceChildren();
    let cards = 0;
    for (const cat of cats) {
      const hits = topics.filter((t) => t.cat === cat.id && (!filter || hay(t).includes(filter)));
      if (!hits.length) continue;
      const section = el('section', 'cat');
      section.appendChild(el('h2', null, cat.title));
      if (!filter) section.appendChild(el('p', 'blurb', cat.blurb));
      const grid = el('div', 'cards');
      for (const topic of hits) {
        const card = el('button', 'card');
        card.type = 'button';
        card.dataset.topic = topic.id;
        card.appendChild(el('b', null, topic.title));
        card.appendChild(el('span', null, topic.summary));
        if (topic.keys) card.appendChild(el('span', 'chip', topic.keys));
        card.addEventListener('click', () => openTopic(topic.id));
        grid.appendChild(card);
        cards++;
      }
      section.appendChild(grid);
      index.appendChild(section);
    }
    none.hidden = cards > 0;
  }

  function section(title, kind, list) {
    if (!Array.isArray(list) || !list.length) return null;
    const part = el('section', kind);
    part.appendChild(el('h3', null, title));
    if (kind === 'how') {
      for (const para of list) part.appendChild(el('p', null, para));
    } else {
      const ol = el('ol', kind === 'flow' ? 'flow' : null);
      for (const line of list) ol.appendChild(el('li', null, line));
      part.appendChild(ol);
    }
    return part;
  }

  function openTopic(id) {
    const topic = topics.find((t) => t.id === id);
    if (!topic) return;
    const back = el('button', 'back', '← All topics');
    back.type = 'button';
    back.addEventListener('click', showIndex);
    const parts = [back, el('h2', null, topic.title), el('p', 'summary', topic.summary)];
    if (topic.keys) parts.push(el('span', 'chip', topic.keys));
    parts.push(section('How it works', 'how', topic.how), section('The process', 'flow', topic.flow),
      section('How to do it', 'steps', topic.steps));
    if (Array.isArray(topic.shots) && topic.shots.length) {
      const pictures = el('section', 'shots');
      pictures.appendChild(el('h3', null, 'What it looks like'));
      for (const shot of topic.shots) {
        const figure = el('figure');
        const img = el('img');
        img.src = 'help-shots/' + shot.src;
        img.alt = shot.caption || '';
        figure.appendChild(img);
        if (shot.caption) figure.appendChild(el('figcaption', null, shot.caption));
        pictures.appendChild(figure);
      }
      parts.push(pictures);
    }
    topicPage.replaceChildren(...parts.filter(Boolean));
    index.hidden = true;
    none.hidden = true;
    topicPage.hidden = false;
    window.scrollTo(0, 0);
    location.hash = topic.id;
  }

  function showIndex() {
    topicPage.hidden = true;
    index.hidden = false;
    none.hidden = index.querySelector('.card') !== null;
    window.scrollTo(0, 0);
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
  }

  search.addEventListener('input', () => {
    if (!topicPage.hidden) showIndex();
    buildIndex(search.value);
  });

  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    if (!topicPage.hidden) {
      showIndex();
    } else {
      search.value = '';
      buildIndex('');
    }
  });

  async function showVersion() {
    const host = window.zentrelHost;
    if (!host || host.version == null) return;
    try {
      const version = await (typeof host.version === 'function' ? host.version() : host.version);
      if (version) document.getElementById('ver').textContent = 'version ' + version;
    } catch {
      // No version line then.
    }
  }

  buildIndex('');
  if (location.hash.length > 1) openTopic(decodeURIComponent(location.hash.slice(1)));
  showVersion();
  search.focus();
})();
