// Stand-ins for functions that later parts of the page define. Whoever builds the real one
// deletes its stand-in here.

// Recent files.
function rememberRecent() {}

// Counts and region capture.
function updateCountTally() {}
function nextCountNum(cat) {
  const nums = Object.values(state.pages).flat().filter((a) => a.type === 'count' && a.cat === cat).map((a) => Number(a.num) || 0);
  return nums.length ? Math.max(...nums) + 1 : 1;
}
function countColourFor() { return state.color; }
function compositeRegion() { return document.createElement('canvas'); }
async function copyCanvas() {}
async function chooseFormat() { return null; }
async function canvasToPdfBlob() { return new Blob([], { type: 'application/pdf' }); }

// Help, which the key table calls.
function openHelp() {}
