// The page's URL parameters and names on their own, in node: the command
// line's ranges, the link that opens the page again, the GIF's name.
'use strict';

const assert = require('node:assert/strict');
const {describe, it} = require('node:test');
const params = require('../../web/page_params.js');

describe('the page parameters', () => {
  it('reads the options the command line has, in their ranges', () => {
    const read = params.read('?art=a%20b.xb&rows=3&scroll-speed=2.5&square-pixels=0&key-at=1');
    assert.deepEqual(read, {keyAt: 1, still: null, art: 'a b.xb', rows: 3, columns: null,
                            credit: null, scrollSpeed: 2.5, squarePixels: false});
    const refused = [
      ['?scroll-speed=1001', /scroll-speed: '1001' is not a number of rows a second \(0 to 1000\)/],
      ['?scroll-speed=-1', /scroll-speed/], ['?scroll-speed=fast', /scroll-speed/],
      ['?scroll-speed=', /scroll-speed/], ['?square-pixels=yes', /square-pixels: 'yes' is not 0 or 1/],
      ['?rows=0', /rows: '0' is not a whole number/], ['?key-at=NaN', /key-at/],
    ];
    for (const [query, message] of refused) assert.throws(() => params.read(query), message, query);
    assert.equal(params.read('?scroll-speed=0').scrollSpeed, 0);
  });

  it('links to the page on the same art and settings', () => {
    const cases = [
      [{art: 'examples/x.ans', scrollSpeed: null, squarePixels: null, credit: null},
       'https://site/page/?art=examples%2Fx.ans'],
      [{art: 'https://other/a b.xb', scrollSpeed: 0, squarePixels: true, credit: 'me & you'},
       'https://site/page/?art=https%3A%2F%2Fother%2Fa+b.xb&scroll-speed=0&square-pixels=1' +
       '&credit=me+%26+you'],
      [{art: null, scrollSpeed: null, squarePixels: false, credit: null},
       'https://site/page/?square-pixels=0'],
    ];
    for (const [settings, link] of cases)
      assert.equal(params.link('https://site/page/?still=3#top', settings), link);
    // The link reads back as the same settings.
    const back = params.read(new URL(cases[1][1]).search);
    assert.deepEqual([back.art, back.scrollSpeed, back.squarePixels, back.credit],
                     ['https://other/a b.xb', 0, true, 'me & you']);
  });

  it('names the GIF after the art', () => {
    const cases = [['US-NCPL1.ADF', 'US-NCPL1.gif'], ['', 'ansiloader.gif'],
                   ['noext', 'noext.gif'], ['a.b.ans', 'a.b.gif'], ['.ans', 'ansiloader.gif'],
                   ['we:ird/na*me?.xb', 'we_ird_na_me_.gif']];
    for (const [art, gif] of cases) assert.equal(params.gifName(art), gif, art);
  });
});
