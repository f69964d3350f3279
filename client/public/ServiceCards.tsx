import { HOME_SERVICES } from "./content";

// The hospital's service lines as cards: on the home page and on the services page.
export function ServiceCards() {
  return (
    <>
      {HOME_SERVICES.map((s) => (
        <article key={s.title} className="ps-card">
          <h3>{s.title}</h3>
          <p className="ps-bn-sub" lang="bn">
            {s.bn}
          </p>
          <p className="ps-muted">{s.text}</p>
        </article>
      ))}
    </>
  );
}
