// Functions that layout templates may call besides the template library's own `now`.
import { isPlainObject } from './ownKeys.js';

export const DEFAULT_DATE_FORMAT = 'DD/MM/YYYY - HH:mm';

const twoDigits = (value) => String(value).padStart(2, '0');

/** A timestamp in the local time zone, in a format made of DD, MM, YYYY, YY, HH and mm; '' without one. */
export function formatDate(timestamp, format = DEFAULT_DATE_FORMAT) {
  if (timestamp === undefined || timestamp === null || timestamp === '') return '';
  const date = new Date(timestamp);
  if (Number.isNaN(date.getTime())) return '';
  const parts = {
    DD: twoDigits(date.getDate()),
    MM: twoDigits(date.getMonth() + 1),
    YYYY: String(date.getFullYear()),
    YY: twoDigits(date.getFullYear() % 100),
    HH: twoDigits(date.getHours()),
    mm: twoDigits(date.getMinutes()),
  };
  return String(format).replace(/YYYY|YY|DD|MM|HH|mm/g, (token) => parts[token]);
}

/** The entries of an object as a list of {id: key, ...value}. */
export function objectValues(object) {
  if (!isPlainObject(object)) return [];
  return Object.entries(object).map(([id, value]) => ({ id, ...(isPlainObject(value) ? value : { value }) }));
}

export const TEMPLATE_FUNCTIONS = Object.freeze({ now: () => Date.now(), formatDate, objectValues });
