// The addresses the editor opens in the browser. They sit beside the opener's URL scope in the application's
// configuration, so an address the editor shows is one the opener lets through.
import appConfig from '../../../config/app.json' with { type: 'json' };

export const DOCS_BASE_URL = appConfig.links.docs;

/** The community links of the about page, by id. */
export const COMMUNITY_ADDRESSES = appConfig.links.community;
