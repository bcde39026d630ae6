// scripts/build_web.sh checks its tools before it builds anything: on a
// machine without emscripten it stops at once, names what is missing and
// the command that brings it, and leaves no build behind.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');

const kSource = path.join(__dirname, '..', '..');

// A directory of links to the given tools of this machine, as PATH.
function toolDir(dir, tools) {
  fs.mkdirSync(dir);
  for (const tool of tools) {
    const found = childProcess.execFileSync('bash', ['-c', 'command -v ' + tool],
                                            {encoding: 'utf8'}).trim();
    fs.symlinkSync(found, path.join(dir, tool));
  }
  return dir;
}

describe('build_web.sh before it builds', () => {
  let dir, clone;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'build-web-'));
    // A clone's files the script looks at, without node_modules.
    clone = path.join(dir, 'clone');
    fs.mkdirSync(path.join(clone, 'scripts'), {recursive: true});
    fs.copyFileSync(path.join(kSource, 'scripts', 'build_web.sh'),
                    path.join(clone, 'scripts', 'build_web.sh'));
    for (const file of ['package.json', 'package-lock.json', 'CMakeLists.txt'])
      fs.copyFileSync(path.join(kSource, file), path.join(clone, file));
  });
  after(() => fs.rmSync(dir, {recursive: true, force: true}));

  const cases = [
    {name: 'a machine without emscripten', tools: ['dirname', 'cmake', 'node', 'c++'],
     says: [/missing: emcmake, emcc$/m, /run: scripts\/setup\.sh web/]},
  ];
  for (const c of cases) {
    it('stops on ' + c.name + ' with the command to run', () => {
      const out = path.join(dir, 'out-' + cases.indexOf(c));
      const searchPath = toolDir(path.join(dir, 'bin-' + cases.indexOf(c)), c.tools);
      const run = childProcess.spawnSync('/bin/bash', [path.join(clone, 'scripts', 'build_web.sh'),
                                                       out],
                                         {env: {PATH: searchPath, HOME: dir}, encoding: 'utf8'});
      assert.equal(run.status, 1, run.stderr);
      for (const pattern of c.says) assert.match(run.stderr, pattern);
      // Nothing configured or compiled, not even the output folder made.
      assert.equal(fs.existsSync(out), false);
      assert.equal(fs.existsSync(out + '.work'), false);
    });
  }
});
