// The README's picture of the page: chromium headless opens the page, a pass
// with the sample engine Gauge5inch goes to the summary, and the whole page
// is saved as a PNG.
//
//   node web/test/screenshot.js SITE_FOLDER OUTPUT.png
"use strict";

const fs = require("fs");
const { Browser } = require("./cdp.js");
const { serve } = require("../serve.js");
const { keysOf, type, waitForKeyRead } = require("./session.js");

async function main() {
  const [site, output] = process.argv.slice(2);
  if (!site || !output) throw new Error("usage: node screenshot.js SITE_FOLDER OUTPUT.png");
  const server = await serve(site, 0);
  const browser = await Browser.launch({ width: 1024, height: 768 });
  try {
    const page = browser.page;
    await page.send("Page.enable");
    await page.navigate("http://127.0.0.1:" + server.address().port + "/");
    await waitForKeyRead(page, 1, "the engine selection");
    await type(page, keysOf("Gaug\rYNN15\r 2"));
    const shot = await page.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(output, Buffer.from(shot.data, "base64"));
    console.log("wrote " + output);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(function (error) {
  console.error("screenshot.js: " + error.message);
  process.exit(1);
});
