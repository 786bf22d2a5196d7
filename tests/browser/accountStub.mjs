// A loopback JSON-RPC stub of the account service. The account address of a page served on loopback (the
// configured loopback default) is routed to it, so the page's own client makes every call; the stub records
// each method, its params and its bearer header.
import http from 'node:http';
import appConfig from '../../config/app.json' with { type: 'json' };

export const ACCOUNT_ORIGIN = `http://${appConfig.account.loopbackAddress}`;

/** `methods`: RPC method -> (params, headers) -> {result} or {error}. */
export async function startAccountStub(methods) {
  const calls = [];
  const server = http.createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      const { id, method, params } = JSON.parse(body);
      calls.push({ method, params, authorization: request.headers.authorization ?? null });
      response.setHeader('content-type', 'application/json');
      response.end(JSON.stringify({ jsonrpc: '2.0', id, ...methods[method](params, request.headers) }));
    });
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    calls,
    close: () => server.close(),
    /** Answers the page's requests to the account address from the stub. */
    async routeFrom(page) {
      await page.route(`${ACCOUNT_ORIGIN}/**`, async (route) => {
        const request = route.request();
        const { authorization } = request.headers();
        const answer = await fetch(`${url}${new URL(request.url()).pathname}`, {
          method: 'POST', headers: { 'content-type': 'application/json', ...(authorization ? { authorization } : {}) }, body: request.postData(),
        });
        await route.fulfill({ status: answer.status, contentType: 'application/json', body: await answer.text(), headers: { 'access-control-allow-origin': '*' } });
      });
    },
  };
}
