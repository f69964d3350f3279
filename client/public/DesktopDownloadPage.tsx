import { useEffect, useState } from "react";
import { APP_VERSION } from "../core/hospital";
import { downloadAddress, getDesktopRelease, type DesktopRelease } from "./api";
import { PageHero, PublicLayout } from "./PublicLayout";

const FEATURES = [
  { title: "একই ক্লাউড ব্যাকএন্ড", text: "ডেস্কটপ অ্যাপ ও ব্রাউজার একই সার্ভারের সাথে যুক্ত — কোনো আলাদা ডেটা বা সিঙ্ক নেই।" },
  { title: "প্রিন্টিং সাপোর্ট", text: "A4 প্রেসক্রিপশন ও রিপোর্ট এবং ৮০ মিমি থার্মাল রসিদ সরাসরি প্রিন্ট করা যায়।" },
  { title: "এনক্রিপ্টেড যোগাযোগ", text: "সার্ভারের সাথে সকল তথ্য আদান-প্রদান এনক্রিপ্টেড সংযোগে হয়।" },
];

export function formatSize(bytes: number): string {
  if (bytes >= 1024 * 1024) return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${bytes} bytes`;
}

type Load = { state: "loading" } | { state: "failed" } | { state: "shown"; release: DesktopRelease };

function HowToInstall() {
  const browserAddress = `${window.location.protocol}//${window.location.host}/login`;
  const inBrowser = window.location.protocol === "http:" || window.location.protocol === "https:";
  return (
    <section className="ps-card">
      <h2>How to install</h2>
      <p>No desktop installer has been published on this server yet, so there is nothing to download here today.</p>
      <ol>
        <li>
          Every staff function works in a web browser on the hospital network
          {inBrowser ? (
            <>
              : open <a href={browserAddress}>{browserAddress}</a> and sign in with your hospital account.
            </>
          ) : (
            ": open the VHMS service's address, as your IT desk gave it, and sign in with your hospital account."
          )}
        </li>
        <li>The desktop application is installed by the hospital's IT desk from the package built for this hospital.</li>
        <li>Once an installer is published on this server, this page lists it with its exact size and SHA-256 checksum.</li>
      </ol>
    </section>
  );
}

export default function DesktopDownloadPage() {
  const [load, setLoad] = useState<Load>({ state: "loading" });
  useEffect(() => {
    getDesktopRelease()
      .then((release) => setLoad({ state: "shown", release }))
      .catch(() => setLoad({ state: "failed" }));
  }, []);
  const version = load.state === "shown" ? load.release.version : APP_VERSION.replace(/^v/, "");

  return (
    <PublicLayout>
      <PageHero
        eyebrow="Staff Desktop Application"
        title={`VHMS Desktop — Version ${version}`}
        subtitle="The hospital's staff application in its own window, with direct printing to A4 and receipt printers."
      />
      <section className="ps-section ps-section-tight">
        <div className="ps-container ps-container-narrow ps-stack">
          {load.state === "loading" ? (
            <p className="ps-muted">Checking the installers on this server...</p>
          ) : load.state === "failed" ? (
            <section className="ps-card">
              <h2>Installers unavailable</h2>
              <p>The list of installers could not be read from the server. Please try again in a moment or ask the IT desk.</p>
            </section>
          ) : load.release.artifacts.length === 0 ? (
            <HowToInstall />
          ) : (
            <section className="ps-card">
              <h2>Current Version {load.release.version}</h2>
              {load.release.pub_date ? <p className="ps-muted">Published {load.release.pub_date.slice(0, 10)}</p> : null}
              <ul className="ps-downloads">
                {load.release.artifacts.map((a) => (
                  <li key={a.file}>
                    <div>
                      <p className="ps-download-kind">
                        {a.kind} · {a.platform}
                        {a.version ? ` · ${a.version}` : ""}
                      </p>
                      <p className="ps-mono ps-small">{a.file}</p>
                      <p className="ps-mono ps-small ps-checksum">SHA-256: {a.sha256}</p>
                    </div>
                    <span className="ps-muted">{formatSize(a.size)}</span>
                    <a className="ps-btn ps-btn-primary" href={downloadAddress(a)} download={a.file}>
                      Download
                    </a>
                  </li>
                ))}
              </ul>
              <p className="ps-muted ps-small">{load.release.notes}</p>
            </section>
          )}
          <div className="ps-grid ps-grid-3" lang="bn">
            {FEATURES.map((f) => (
              <article key={f.title} className="ps-card ps-card-accent">
                <h3>{f.title}</h3>
                <p className="ps-muted">{f.text}</p>
              </article>
            ))}
          </div>
        </div>
      </section>
    </PublicLayout>
  );
}
