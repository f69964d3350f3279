import { HOSPITAL_METADATA } from "./hospital";

// Shown by an address whose module has not been installed on this build yet.
export function InstallingNotice({ inShell = false }: { inShell?: boolean }) {
  if (inShell) {
    return (
      <div className="vh-notice vh-notice-inline">
        <p>This module is being installed</p>
      </div>
    );
  }
  return (
    <main className="vh-notice">
      <h1>{HOSPITAL_METADATA.name}</h1>
      <p lang="bn">{HOSPITAL_METADATA.banglaName}</p>
      <p>This module is being installed</p>
    </main>
  );
}
