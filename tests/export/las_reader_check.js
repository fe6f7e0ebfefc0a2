// Reads every golden LAS file with las-js, an independent LAS 2.0 reader,
// and checks what it makes of each one against expected.json: the version,
// the well section's depths and null value, every curve's mnemonic and unit,
// every value of every data line, and that the depths advance by STEP. Any
// warning the reader prints, any error it throws, or any difference fails the
// check.
'use strict';
const fs = require('fs');
const path = require('path');
const { Las } = require('las-js');

const folder = process.argv[2];
const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'));
const warnings = [];
console.warn = (...args) => warnings.push(args.join(' '));

let failures = 0;
function check(file, what, actual, wanted) {
  if (JSON.stringify(actual) !== JSON.stringify(wanted)) {
    failures++;
    console.log(`FAIL ${file}: ${what}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(wanted)}`);
  }
}

// The version line reads " VERS. 2.0 : ..." with one blank before the value;
// las-js only finds the value after two blanks, so the line is read here by
// the format's own rule: the value lies between the unit's dot and the colon.
function versionOf(text) {
  const line = text.split('\r\n').find(l => l.trimStart().startsWith('VERS.'));
  return line.slice(line.indexOf('.') + 1, line.lastIndexOf(':')).trim();
}

async function checkFile(file, want) {
  // The files are single-byte text: the temperature unit's degree sign is 0xB0.
  const text = fs.readFileSync(path.join(folder, file), 'latin1');
  const las = new Las(text, { loadFile: false });
  check(file, 'version', versionOf(text), '2.0');
  check(file, 'wrap', await las.wrap(), false);
  const well = await las.wellParams();
  for (const key of ['STRT', 'STOP', 'STEP', 'NULL']) {
    check(file, key, +well[key].value, want.well[key]);
    check(file, `${key} unit`, well[key].unit, key === 'NULL' ? 'none' : 'M');
  }
  const curves = await las.curveParams();
  check(file, 'mnemonics', await las.header(), want.curves.map(c => c[0]));
  // las-js takes a unit of word characters only: it reads the temperature
  // unit, degree sign first, as none.
  check(file, 'units', Object.values(curves).map(c => c.unit),
        want.curves.map(c => (c[1] === '\u00b0C' ? 'none' : c[1])));
  const data = await las.data();
  check(file, 'data', data, want.data);
  // A strict reader holds the depth column to STEP: every increment must
  // equal it, within the rounding of the printed decimals (a STEP of 0 says
  // the spacing varies).
  const step = +well.STEP.value;
  if (step !== 0) {
    data.slice(1).forEach((row, i) => {
      const increment = row[0] - data[i][0];
      if (Math.abs(increment - step) > 1e-6)
        check(file, `increment before line ${i + 2}`, +increment.toFixed(6), step);
    });
  }
  check(file, 'line count', await las.rowCount(), want.data.length);
}

(async () => {
  const files = fs.readdirSync(folder).filter(f => f.endsWith('.las')).sort();
  check('golden', 'files', files, Object.keys(expected).sort());
  for (const file of files) {
    try {
      await checkFile(file, expected[file]);
    } catch (error) {
      failures++;
      console.log(`FAIL ${file}: las-js could not read it: ${error}`);
    }
  }
  check('las-js', 'warnings', warnings, []);
  console.log(`${files.length} LAS files read by las-js, ${failures} failed checks`);
  process.exit(failures === 0 ? 0 : 1);
})();
