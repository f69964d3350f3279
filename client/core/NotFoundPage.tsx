const LINKS = [
  { href: "/", en: "Hospital Home", bn: "মূল পাতায় ফিরুন" },
  { href: "/appointment", en: "Book Serial", bn: "অনলাইন সিরিয়াল" },
  { href: "/check-token", en: "Live Token Queue", bn: "লাইভ সিরিয়াল ট্র্যাক" },
  { href: "/contact", en: "Emergency Desk", bn: "জরুরি যোগাযোগ" },
];

export default function NotFoundPage() {
  return (
    <main className="vh-not-found">
      <p className="vh-not-found-code">Error 404</p>
      <h1>Page Not Found</h1>
      <p lang="bn">পৃষ্ঠাটি খুঁজে পাওয়া যায়নি</p>
      <p className="vh-muted">
        The page or clinical resource you requested is not available. Please verify the URL or navigate to one of our primary patient care
        portals below.
      </p>
      <nav className="vh-link-grid" aria-label="Primary portals">
        {LINKS.map((l) => (
          <a key={l.href} className="vh-link-card" href={l.href}>
            <strong>{l.en}</strong>
            <span lang="bn">{l.bn}</span>
          </a>
        ))}
      </nav>
    </main>
  );
}
