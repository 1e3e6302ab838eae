// The collector page's script. Every text from an event reaches the page through textContent.
#include "app/collector/collector_lib/page.h"

namespace collector {

// One poll runs at a time, guarded by `busy`. `setFilter` raises `generation` and resets `lastId`;
// a poll still waiting then drops its answer and starts anew, so rows of the old filter stay out
// of the new list. A `lastId` of 0 fetches the newest 200 rows, then pages of 500 follow until a
// short one: 1200 missed events come as 500, 500 and 200. If nothing matches, `lastId` takes the
// summary's last_event_id. `addRows` adds the height gained to the scroll position, except at the
// top.
const char* const kPageScript = R"JS('use strict';
(() => {
  const POLL_MS = 2000;
  const FIRST_PAGE = 200;   // events shown when the page opens or a filter changes
  const CATCH_UP = 500;     // events fetched per request while catching up
  const MAX_ROWS = 1000;    // older rows leave the page
  const state = { type: '', installation: '', lastId: 0, busy: false, generation: 0 };
  const $ = (id) => document.getElementById(id);

  const params = new URLSearchParams(location.search);
  state.type = params.get('type') || '';
  state.installation = params.get('installation_id') || '';

  function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  async function getJson(url) {
    const r = await fetch(url, { cache: 'no-store' });
    if (!r.ok) throw new Error(r.status + ' ' + (await r.text()));
    return r.json();
  }

  function filterQuery(extra) {
    const p = new URLSearchParams(extra || {});
    if (state.type) p.set('type', state.type);
    if (state.installation) p.set('installation_id', state.installation);
    return p.toString();
  }

  function time(ms) {
    const d = new Date(ms);
    const pad = (n, w) => String(n).padStart(w || 2, '0');
    return pad(d.getHours()) + ':' + pad(d.getMinutes()) + ':' + pad(d.getSeconds()) + '.' + pad(d.getMilliseconds(), 3);
  }

  function shortId(id) { return id.length > 13 ? id.slice(0, 8) + '…' + id.slice(-4) : (id || '(none)'); }

  function setFilter(change) {
    Object.assign(state, change);
    state.lastId = 0;
    state.generation++;
    $('events').replaceChildren();
    const q = filterQuery();
    history.replaceState(null, '', q ? '?' + q : location.pathname);
    poll();
  }

  // [SECTION] the overview: counts per type, installations, pings

  function chip(label, count, active, onClick) {
    const b = el('button', 'chip' + (active ? ' active' : ''));
    b.type = 'button';
    b.append(el('span', 'chip-name', label), el('span', 'chip-count', String(count)));
    b.setAttribute('aria-pressed', active ? 'true' : 'false');
    b.addEventListener('click', onClick);
    return b;
  }

  function renderSummary(s) {
    const counts = $('counts');
    const chips = [chip('all', s.events, !state.type, () => setFilter({ type: '' }))];
    for (const t of s.types)
      chips.push(chip(t.type, t.count, state.type === t.type,
                      () => setFilter({ type: state.type === t.type ? '' : t.type })));
    if (state.type && !s.types.some((t) => t.type === state.type))
      chips.push(chip(state.type, 0, true, () => setFilter({ type: '' })));
    counts.replaceChildren(...chips);

    const select = $('installation');
    const options = [el('option', '', 'all (' + s.installations.length + ')')];
    options[0].value = '';
    for (const i of s.installations) {
      const o = el('option', '', shortId(i.id) + ' · ' + i.count);
      o.value = i.id;
      o.title = i.id;
      options.push(o);
    }
    if (state.installation && !s.installations.some((i) => i.id === state.installation)) {
      const o = el('option', '', shortId(state.installation) + ' · 0');
      o.value = state.installation;
      options.push(o);
    }
    // Rebuilding the list while it is open would close it under the reader's finger.
    if (document.activeElement !== select) {
      select.replaceChildren(...options);
      select.value = state.installation;
    }
    $('pings').textContent = s.pings === 0 ? 'no session pings yet'
        : s.pings + ' session pings · last ' + Math.max(0, Math.round((s.now_ms - s.last_ping_at_ms) / 1000)) + ' s ago';
    $('empty').hidden = s.events > 0;
  }

  // [SECTION] the list of events, newest first

  function eventCard(row) {
    const card = el('article', 'ev');
    card.dataset.id = row.id;
    card.dataset.type = row.event_type;
    const head = el('div', 'ev-head');
    head.append(el('span', 'ev-id', '#' + row.id), el('time', 'ev-time', time(row.received_at_ms)));
    const type = el('button', 'ev-type', row.event_type);
    type.type = 'button';
    type.title = 'show only ' + row.event_type;
    type.addEventListener('click', () => setFilter({ type: row.event_type }));
    const inst = el('button', 'ev-inst', shortId(row.installation_id));
    inst.type = 'button';
    inst.title = 'show only installation ' + row.installation_id;
    inst.addEventListener('click', () => setFilter({ installation: row.installation_id }));
    head.append(type, inst);
    card.append(head);

    const event = row.event || {};
    const value = row.value_pretty !== null ? row.value_pretty
                : (typeof event.value === 'string' && event.value !== '' ? JSON.stringify(event.value) : '(empty)');
    card.append(el('pre', 'ev-value', value));
    const rest = {};
    for (const [k, v] of Object.entries(event)) if (k !== 'value' && k !== 'event_type') rest[k] = v;
    const details = el('details', 'ev-fields');
    details.append(el('summary', '', 'fields'), el('pre', '', JSON.stringify(rest, null, 2)));
    card.append(details);
    return card;
  }

  // New rows go on top; a reader scrolled down keeps the same rows in view.
  function addRows(rows) {
    if (!rows.length) return;
    const list = $('events');
    const root = document.scrollingElement || document.documentElement;
    const y = window.scrollY;
    const before = root.scrollHeight;
    const frag = document.createDocumentFragment();
    for (let i = rows.length - 1; i >= 0; --i) frag.append(eventCard(rows[i]));
    list.prepend(frag);
    while (list.childElementCount > MAX_ROWS) list.lastElementChild.remove();
    if (y > 0) window.scrollTo(0, y + (root.scrollHeight - before));
  }

  async function poll() {
    if (state.busy) return;
    state.busy = true;
    const generation = state.generation;
    try {
      const summary = await getJson('/api/page/summary?' + new URLSearchParams(
          state.installation ? { installation_id: state.installation } : {}).toString());
      if (generation !== state.generation) return;
      renderSummary(summary);
      if (state.lastId === 0) {
        const rows = await getJson('/api/page/events?' + filterQuery({ after: 0, limit: FIRST_PAGE }));
        if (generation !== state.generation) return;
        addRows(rows);
        state.lastId = rows.length ? rows[rows.length - 1].id : summary.last_event_id;
      }
      for (;;) {
        const rows = await getJson('/api/page/events?' + filterQuery({ after: state.lastId, limit: CATCH_UP }));
        if (generation !== state.generation) return;
        addRows(rows);
        if (rows.length) state.lastId = rows[rows.length - 1].id;
        if (rows.length < CATCH_UP) break;
      }
      $('status').textContent = 'live · ' + time(Date.now());
      $('status').classList.remove('down');
    } catch (e) {
      $('status').textContent = 'collector unreachable (' + e.message + '), retrying';
      $('status').classList.add('down');
    } finally {
      state.busy = false;
      if (generation !== state.generation) poll();
    }
  }

  $('installation').addEventListener('change', (e) => setFilter({ installation: e.target.value }));
  poll();
  setInterval(poll, POLL_MS);
})();
)JS";

}  // namespace collector
