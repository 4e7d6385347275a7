// The configurator page: the form filled from GET /api/catalogue, a build sent with
// POST /api/builds and followed until it is done, then the preview, the bill of materials and the
// downloads. The state of the page is on <body data-state>: loading, ready, building, done, failed.
import { MouldViewer } from './viewer.js';

const $ = (id) => document.getElementById(id);
let catalogue = null;
let type = 1;
let viewer = null;

function element(tag, props = {}, children = []) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  for (const c of children) e.append(c);
  return e;
}

function setState(state) {
  document.body.dataset.state = state;
  $('build').disabled = state === 'building' || state === 'loading';
}

function showError(text) {
  $('error').textContent = text;
  $('error').hidden = !text;
}

function options(select, values, chosen, label = (v) => String(v)) {
  select.replaceChildren(...values.map((v) => element('option', { value: String(v), textContent: label(v), selected: v === chosen })));
}

function currentSize() {
  return catalogue.sizes.find((s) => s.code === $('size').value);
}

function renderTypes() {
  const box = $('types');
  box.replaceChildren(...catalogue.types.map((t) => {
    const button = element('button', { type: 'button', className: 'type' }, [
      element('img', { src: t.picture, alt: `Mould type ${t.type}` }),
      element('span', { textContent: `Type ${t.type}` })]);
    button.setAttribute('role', 'radio');
    button.setAttribute('aria-checked', String(t.type === type));
    button.dataset.type = t.type;
    button.addEventListener('click', () => { type = t.type; renderTypes(); renderPlates(); });
    return button;
  }));
}

// One row per plate dialog of the type, with the thicknesses of the chosen size as the dialog
// lists them (thinnest first) and the thickest proposed, as the dialog does.
function renderPlates() {
  const size = currentSize();
  const texts = catalogue.texts;
  const rows = catalogue.types.find((t) => t.type === type).plates.map((p) => {
    const thickness = element('select', { name: `thickness-${p.step}` });
    const list = size.thicknesses[p.table] || [];
    options(thickness, list, list[list.length - 1]);
    const pick = (name, values, chosen) => {
      const s = element('select', { name: `${name}-${p.step}` });
      options(s, values, chosen);
      return s;
    };
    const row = element('tr', {}, [
      element('td', {}, [element('img', { src: p.picture, alt: '' })]),
      element('td', { textContent: `${p.name} (${p.step})` }),
      element('td', {}, [thickness]),
      element('td', {}, [pick('description', texts.descriptions, p.defaults.description)]),
      element('td', {}, [pick('material', texts.materials, p.defaults.material)]),
      element('td', {}, [pick('treatment', texts.treatments, p.defaults.treatment)])]);
    row.dataset.step = p.step;
    return row;
  });
  $('plates').tBodies[0].replaceChildren(...rows);
}

function request() {
  const number = (id) => Number($(id).value || 0);
  const plates = [...$('plates').tBodies[0].rows].map((row) => {
    const step = Number(row.dataset.step);
    const value = (name) => row.querySelector(`[name="${name}-${step}"]`).value;
    return { step, thickness: Number(value('thickness')), description: value('description'),
      material: value('material'), treatment: value('treatment') };
  });
  return { type, size: $('size').value, position: { x: number('x'), y: number('y') },
    gaps: { injection: number('injection'), ejection: number('ejection') }, plates };
}

function progress(fraction, text) {
  $('progress').hidden = fraction === null;
  $('progress').querySelector('.bar').style.width = `${Math.round((fraction || 0) * 100)}%`;
  $('progress').querySelector('.text').textContent = text || '';
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function build(event) {
  event.preventDefault();
  showError('');
  setState('building');
  progress(0.02, 'Sending the request…');
  try {
    let response;
    for (;;) {
      response = await fetch('/api/builds', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(request()) });
      if (response.status !== 503) break;
      const wait = Number(response.headers.get('Retry-After') || 5);
      progress(0.02, `The service is busy; trying again in ${wait} s…`);
      await sleep(wait * 1000);
    }
    let status = await response.json();
    if (!response.ok) throw new Error(status.error || `The service answered ${response.status}.`);
    while (status.state === 'queued' || status.state === 'running') {
      if (status.state === 'queued')
        progress(0.05, status.ahead ? `Waiting: ${status.ahead} builds before this one` : 'Waiting for a free worker…');
      else
        progress(Math.min(0.95, 0.1 + 0.85 * (status.seconds || 0) / (status.expectedSeconds || 5)),
          `Building… ${Math.round(status.seconds || 0)} s`);
      await sleep(400);
      const r = await fetch(`/api/builds/${status.id}`);
      status = await r.json();
      if (!r.ok) throw new Error(status.error || `The service answered ${r.status}.`);
    }
    if (status.state === 'failed') throw new Error(status.message);
    progress(1, 'Loading the preview…');
    await showResult(status);
    progress(null);
    setState('done');
  } catch (e) {
    progress(null);
    showError(e.message || String(e));
    setState('failed');
  }
}

async function showResult(status) {
  const file = (name) => status.files.find((f) => f.name === name);
  $('result').hidden = false;
  viewer = viewer || new MouldViewer($('preview'));
  await viewer.load(file('mould.glb').url);
  viewer.setSeeThrough($('see-through').checked);
  const bom = await (await fetch(file('bom.json').url)).json();
  $('bom').tBodies[0].replaceChildren(...bom.items.map((item) => element('tr', {},
    [item.quantity, item.DESCRIPTION, item.DIMENSION, item.MATERIAL, item.TREATMENT, item.CODE]
      .map((v) => element('td', { textContent: String(v).trim() })))));
  $('downloads').replaceChildren(...status.files.filter((f) => f.name !== 'request.json').map((f) =>
    element('a', { href: f.url, download: f.name.replace('/', '-'), textContent: `${f.name} (${Math.max(1, Math.round(f.bytes / 1024))} KB)` })));
}

async function start() {
  try {
    const r = await fetch('/api/catalogue');
    catalogue = await r.json();
  } catch (e) {
    showError('The catalogue could not be loaded; reload the page.');
    return;
  }
  for (const [key, text] of Object.entries(catalogue.captions)) {
    const caption = $(`cap-${key}`);
    if (caption && text) caption.textContent = text;
  }
  if (catalogue.captions.title) $('title').textContent = `${catalogue.captions.title} configurator`;
  const sizes = catalogue.sizes;
  options($('size'), sizes.map((s) => s.code), sizes[Math.min(30, sizes.length - 1)].code,
    (code) => { const s = sizes.find((z) => z.code === code); return `${code}  (${s.x} × ${s.y} mm)`; });
  $('size').addEventListener('change', renderPlates);
  $('see-through').addEventListener('change', (e) => viewer && viewer.setSeeThrough(e.target.checked));
  $('form').addEventListener('submit', build);
  renderTypes();
  renderPlates();
  setState('ready');
}

start();
