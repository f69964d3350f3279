import { PageHero, PublicLayout } from "./PublicLayout";
import release from "./desktop-release.json";

const FEATURES = [
  { title: "একই ক্লাউড ব্যাকএন্ড", text: "ডেস্কটপ অ্যাপ ও ব্রাউজার একই সার্ভারের সাথে যুক্ত — কোনো আলাদা ডেটা বা সিঙ্ক নেই।" },
  { title: "প্রিন্টিং সাপোর্ট", text: "A4 প্রেসক্রিপশন ও রিপোর্ট এবং ৮০ মিমি থার্মাল রসিদ সরাসরি প্রিন্ট করা যায়।" },
  { title: "এনক্রিপ্টেড যোগাযোগ", text: "সার্ভারের সাথে সকল তথ্য আদান-প্রদান এনক্রিপ্টেড সংযোগে হয়।" },
];

export default function DesktopDownloadPage() {
  return (
    <PublicLayout>
      <PageHero
        eyebrow="Windows Desktop Application"
        title={`VHMS Desktop for Windows — Version ${release.version}`}
        subtitle="The hospital's staff application in its own window, with direct printing to A4 and receipt printers."
      />
      <section className="ps-section ps-section-tight">
        <div className="ps-container ps-container-narrow ps-stack">
          <section className="ps-card">
            <h2>Current Version {release.version}</h2>
            <p className="ps-muted">Released {release.releasedOn} · Windows 10 and 11 (64-bit)</p>
            <ul className="ps-downloads">
              {release.installers.map((i) => (
                <li key={i.file}>
                  <div>
                    <p className="ps-download-kind">{i.kind}</p>
                    <p className="ps-mono ps-small">{i.file}</p>
                  </div>
                  <span className="ps-muted">{i.size}</span>
                  <a className="ps-btn ps-btn-primary" href={i.url} download>
                    Download
                  </a>
                </li>
              ))}
            </ul>
            <p>
              <a href={release.releaseNotesUrl}>Read the release notes →</a>
            </p>
          </section>
          <section className="ps-card">
            <h2>Previous Verified Version</h2>
            <p className="ps-muted">If the current installer cannot be used on a workstation, the last verified version is kept as an archive.</p>
            <ul className="ps-downloads">
              <li>
                <div>
                  <p className="ps-download-kind">Version {release.archive.version} (ZIP archive)</p>
                  <p className="ps-mono ps-small">{release.archive.file}</p>
                </div>
                <span className="ps-muted">{release.archive.size}</span>
                <a className="ps-btn ps-btn-outline" href={release.archive.url} download>
                  Download
                </a>
              </li>
            </ul>
          </section>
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
