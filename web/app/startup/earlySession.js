// The credential store answers its first call slowly (it connects to the system's keyring), so the stored
// session is asked for at the very start, and the settings take that answer when they load.

export function createEarlySessionVault(vault) {
  let first = vault.get();
  first.catch(() => {}); // read again, and reported, by the settings' own load
  return {
    ...vault,
    get() {
      const answer = first ?? vault.get();
      first = null;
      return answer;
    },
  };
}
