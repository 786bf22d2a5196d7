// What a canvas shows, read from outside: a screenshot decoded by the page's own image decoder and handed
// back as RGBA bytes, so tests check pixels without any hook in the page.

/** The pixels of the element `selector` matches: { width, height, data } with 4 bytes per pixel. */
export async function canvasShot(page, selector = '#canvas canvas') {
  const shot = await page.locator(selector).screenshot();
  const { width, height, rgba } = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const bytes = context.getImageData(0, 0, image.width, image.height).data;
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, rgba: btoa(binary) };
  }, shot.toString('base64'));
  return { width, height, data: Buffer.from(rgba, 'base64') };
}

/** The [r, g, b] at a fraction of the shot's width and height. */
export function colourAt({ width, height, data }, fx, fy) {
  const offset = (Math.floor(height * fy) * width + Math.floor(width * fx)) * 4;
  return [...data.subarray(offset, offset + 3)];
}

/** How many pixels are brighter than near black. */
export function litCount({ data }) {
  let count = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 30) count += 1;
  return count;
}
