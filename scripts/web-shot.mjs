// Pictures of the web build in headless Chromium, for the README: the main
// window after the worked example, typed as a user types it, and the help
// window opened with Help. Each window is found on the page by its artwork
// (the logo at its top left, as in the desktop's screenshots in docs/), so
// that no position on the page is assumed. Used by
// web-browser.mjs shot.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const top = new URL('..', import.meta.url).pathname;
const mainSize = { width: 515, height: 622 };
const helpSize = { width: 510, height: 622 };

// Every place where the top left corner (size x size) of the picture
// `reference` (a PNG) lies in the picture `haystack` (a PNG), matching
// within a small tolerance: the page and the desktop decode the same JPEG
// with the same library. Runs in a page's own canvas.
async function locate(page, haystack, reference, size = 60) {
    return page.evaluate(async ([hay, ref, size]) => {
        const load = async (data) => {
            const image = new Image();
            image.src = `data:image/png;base64,${data}`;
            await image.decode();
            const canvas = document.createElement('canvas');
            canvas.width = image.width;
            canvas.height = image.height;
            const context = canvas.getContext('2d');
            context.drawImage(image, 0, 0);
            return context.getImageData(0, 0, image.width, image.height);
        };
        const h = await load(hay);
        const n = await load(ref);
        const close = (a, b) => Math.abs(a - b) <= 24;
        const matches = (x, y) => {
            for (let j = 0; j < size; j += 3) {
                for (let i = 0; i < size; i += 3) {
                    const p = 4 * ((y + j) * h.width + x + i);
                    const q = 4 * (j * n.width + i);
                    if (!close(h.data[p], n.data[q]) || !close(h.data[p + 1], n.data[q + 1])
                        || !close(h.data[p + 2], n.data[q + 2]))
                        return false;
                }
            }
            return true;
        };
        const found = [];
        for (let y = 0; y + size <= h.height; ++y) {
            for (let x = 0; x + size <= h.width; ++x) {
                if (matches(x, y) && !found.some((f) => Math.abs(f.x - x) < size && Math.abs(f.y - y) < size))
                    found.push({ x, y });
            }
        }
        return found;
    }, [haystack.toString('base64'), reference.toString('base64'), size]);
}

export async function shoot(browser, base, outDir) {
    const page = await browser.newPage({ viewport: { width: 1100, height: 720 }, deviceScaleFactor: 1 });
    const scratch = await browser.newPage();
    const logo = readFileSync(join(top, 'docs/main-window.png'));

    await page.goto(`${base}/app/corvane.html`);
    const canvas = page.locator('canvas');
    await canvas.waitFor();
    let main = null;
    for (let tries = 0; tries < 60 && !main; ++tries) {
        await page.waitForTimeout(500);
        main = (await locate(scratch, await page.screenshot(), logo))[0];
    }
    if (!main)
        throw new Error('the main window did not appear on the page');

    // The focus starts in the Puckorius box; Tab goes through Ryznar and
    // Langelier to the temperature, whose "25" it selects.
    await canvas.focus();
    const keys = page.keyboard;
    for (let i = 0; i < 3; ++i)
        await keys.press('Tab');
    for (const value of ['25', '7.5', '500', '200', '150']) {
        await keys.type(value);
        await keys.press('Tab');
    }
    // Past the conductivity box to "Calculation", which the space bar clicks.
    await keys.press('Tab');
    await keys.press('Space');
    await page.waitForTimeout(1000);
    await page.screenshot({ path: join(outDir, 'web-main-window.png'), clip: { ...main, ...mainSize } });

    // Help: the picture at the main window's bottom right (432, 584; 57 x 25).
    await page.mouse.click(main.x + 432 + 28, main.y + 584 + 12);
    // Both windows carry the logo at their top left: the help window's is
    // the new one, or the same place when it opens over the main window.
    await page.waitForTimeout(1500);
    const found = await locate(scratch, await page.screenshot(), logo);
    const help = found.find((f) => f.x !== main.x || f.y !== main.y) ?? found[0];
    if (!help)
        throw new Error('the help window did not appear on the page');
    await page.screenshot({ path: join(outDir, 'web-help-window.png'), clip: { ...help, ...helpSize } });
    await page.close();

    // Corvane Treatment's page, opened on the soft water of the help page's
    // dosing section, dosed with caustic soda to a Langelier index of 0,
    // through its address; its window fills the page. Taken once the page
    // stops changing.
    // Then the train of docs/treatment.md's picture: a blend, lime to a
    // CCPP of 4 mg/L, the air.
    const train = ['blend 30% with 15,7.2,600,250,280', 'dose Ca(OH)2 to CCPP=4', 'air']
        .map((step) => `step=${encodeURIComponent(step)}`).join('&');
    const pages = [
        ['web-treatment-window', 'sample=25,7.0,200,100,100&dose=NaOH&target=Langelier=0'],
        ['web-treatment-train', `sample=12,7.6,250,120,100&${train}`],
    ];
    for (const [name, query] of pages) {
        for (const scale of [1, 2]) {
            const treatment = await browser.newPage({ viewport: { width: 1300, height: 800 }, deviceScaleFactor: scale });
            await treatment.goto(`${base}/app/corvane-treatment.html?${query}`);
            await treatment.locator('canvas').waitFor();
            let last = null;
            for (let tries = 0; tries < 60; ++tries) {
                await treatment.waitForTimeout(1000);
                const shot = await treatment.screenshot();
                if (last && shot.equals(last))
                    break;
                last = shot;
            }
            await treatment.screenshot({ path: join(outDir, `${name}${scale === 2 ? '@2x' : ''}.png`) });
            await treatment.close();
        }
    }
    await browser.close();
    return true;
}
