// The project format this build writes and opens: the major number of the application's version.
export const CREATOR_FORMAT_VERSION = 1;
