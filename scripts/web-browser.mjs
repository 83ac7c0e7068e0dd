// Drives the web build in headless Chromium (Debian's, through
// playwright-core from $CORVANE_PLAYWRIGHT), from a static server of its own
// on 127.0.0.1 over the build folder.
// Usage: node web-browser.mjs test BUILD_DIR [SUITE...]
//            each test page in a fresh page; its QtTest output comes from
//            the console; a suite fails on any failure, a crash, or when it
//            does not finish in time. Prints the totals; exit 1 on a failure.
//        node web-browser.mjs shot BUILD_DIR OUT_DIR
//            the worked example typed into the page, Help clicked; pictures
//            of both windows; Corvane Treatment's page on a case, at scale
//            1 and 2
//        node web-browser.mjs bench BUILD_DIR RUNS
//            load to first paint of Corvane's page and of an empty window's,
//            and the gzipped size of both programs' files
import { createReadStream, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const require = createRequire(`${process.env.CORVANE_PLAYWRIGHT}/`);
const { chromium } = require('playwright-core');

const [command, buildDir, ...rest] = process.argv.slice(2);
const suiteTimeoutMs = 10 * 60 * 1000;

const types = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.png': 'image/png', '.svg': 'image/svg+xml', '.txt': 'text/plain',
};

function serve(root) {
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const file = join(root, path);
        if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
        createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// WebGL through SwiftShader: Qt's compositor for wasm needs it, and a
// headless browser has no GPU.
async function launch() {
    return chromium.launch({
        executablePath: '/usr/bin/chromium',
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
    });
}

async function runSuite(browser, base, suite) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const lines = [];
    let finished;
    const done = new Promise((resolve) => { finished = resolve; });
    page.on('console', (message) => {
        for (const line of message.text().split('\n')) {
            lines.push(line);
            if (line.startsWith('********* Finished testing of '))
                finished('finished');
        }
    });
    page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
    page.on('crash', () => finished('crashed'));
    const timer = setTimeout(() => finished('timed out'), suiteTimeoutMs);
    const started = Date.now();
    await page.goto(`${base}/tests/${suite}.html`);
    const end = await done;
    clearTimeout(timer);
    await page.close();
    const totals = lines.map((l) => l.match(/^Totals: (\d+) passed, (\d+) failed, (\d+) skipped/))
        .find(Boolean);
    const counts = totals ? totals.slice(1, 4).map(Number) : [0, 0, 0];
    const failures = lines.filter((l) => /^(FAIL!|XPASS)/.test(l)).length;
    const ok = end === 'finished' && totals && counts[1] === 0 && failures === 0;
    return { suite, ok, end, counts, lines, seconds: (Date.now() - started) / 1000 };
}

async function test(base) {
    const suites = rest.length > 0 ? rest
        : readdirSync(join(buildDir, 'tests')).filter((f) => /^tst_.*\.html$/.test(f))
            .map((f) => f.replace(/\.html$/, '')).sort();
    const browser = await launch();
    const results = [];
    for (const suite of suites) {
        const result = await runSuite(browser, base, suite);
        results.push(result);
        writeFileSync(join(buildDir, 'tests', `${suite}.log`), result.lines.join('\n') + '\n');
        if (!result.ok) {
            const told = result.lines.filter((l) => !l.startsWith('PASS '));
            for (const line of told.slice(0, 60))
                console.log(`  ${line}`);
            if (told.length > 60)
                console.log(`  ... (the whole output: build-web/tests/${suite}.log)`);
        }
        const [passed, failed, skipped] = result.counts;
        console.log(`${result.ok ? 'PASS' : 'FAIL'} ${suite}: ${passed} passed, ${failed} failed, `
            + `${skipped} skipped${result.end === 'finished' ? '' : `, ${result.end}`} `
            + `(${result.seconds.toFixed(1)} s)`);
    }
    await browser.close();
    const sum = (i) => results.reduce((total, r) => total + r.counts[i], 0);
    const failedSuites = results.filter((r) => !r.ok).length;
    console.log(`Web suites: ${results.length - failedSuites} of ${results.length} passed; `
        + `${sum(0)} tests passed, ${sum(1)} failed, ${sum(2)} skipped in headless Chromium `
        + `${browser.version()}.`);
    return failedSuites === 0;
}

// The page's first line on the console from the first-paint probe: the
// clock in nanoseconds since the page's load began (performance.now).
async function firstPaintMs(browser, url) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const line = new Promise((resolve) => page.on('console', (message) => {
        const match = message.text().match(/^(\d+) \d+$/);
        if (match)
            resolve(Number(match[1]) / 1e6);
    }));
    await page.goto(url);
    const ms = await Promise.race([line, page.waitForTimeout(60000).then(() => NaN)]);
    await page.close();
    return ms;
}

async function bench(base) {
    const runs = Number(rest[0] ?? 11);
    const browser = await launch();
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    for (const name of ['startup_bare', 'startup_corvane']) {
        const times = [];
        for (let i = 0; i < runs; ++i)
            times.push(await firstPaintMs(browser, `${base}/bench/startup/${name}.html`));
        console.log(`${name}: load to first paint, median of ${runs}: ${median(times).toFixed(0)} ms `
            + `(from ${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)} ms)`);
    }
    await browser.close();
    const app = join(buildDir, 'app');
    let raw = 0;
    let gzipped = 0;
    for (const file of ['corvane.html', 'corvane-treatment.html', 'corvane.js', 'corvane.wasm', 'qtloader.js']) {
        const data = readFileSync(join(app, file));
        raw += data.length;
        gzipped += gzipSync(data, { level: 9 }).length;
    }
    const mb = (bytes) => (bytes / 1e6).toFixed(1);
    console.log(`Download of both programs: ${mb(raw)} MB, ${mb(gzipped)} MB gzipped `
        + '(corvane.html, corvane-treatment.html, corvane.js, corvane.wasm, qtloader.js)');
    return true;
}

const root = normalize(buildDir);
const server = await serve(root);
const base = `http://127.0.0.1:${server.address().port}`;
let ok = false;
try {
    if (command === 'test')
        ok = await test(base);
    else if (command === 'bench')
        ok = await bench(base);
    else if (command === 'shot')
        ok = await (await import('./web-shot.mjs')).shoot(await launch(), base, rest[0]);
    else
        console.error('Usage: node web-browser.mjs test|shot|bench BUILD_DIR ...');
} finally {
    server.close();
}
process.exit(ok ? 0 : 1);
