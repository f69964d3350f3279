import { formatCurrencyBDT } from "../core/format";
import { CLINICAL_UNITS, INDICATIVE_TARIFFS } from "./content";
import { ServiceCards } from "./ServiceCards";
import { PageHero, PublicLayout } from "./PublicLayout";

export default function ServicesPage() {
  return (
    <PublicLayout>
      <PageHero
        eyebrow="Services & Diagnostic"
        title="Comprehensive Hospital & Laboratory Services"
        subtitle="চিকিৎসা, রোগ নির্ণয় ও সেবা — এক প্রতিষ্ঠানে।"
      />
      <section className="ps-section">
        <div className="ps-container ps-grid ps-grid-3">
          <ServiceCards />
        </div>
      </section>
      <section className="ps-section ps-section-alt">
        <div className="ps-container">
          <div className="ps-section-head">
            <h2>Core Clinical Hospital Departments & Inpatient Units</h2>
          </div>
          <div className="ps-grid ps-grid-3">
            {CLINICAL_UNITS.map((u) => (
              <article key={u.title} className="ps-card ps-card-accent">
                <h3>{u.title}</h3>
                <p className="ps-muted">{u.text}</p>
              </article>
            ))}
          </div>
        </div>
      </section>
      <section className="ps-section">
        <div className="ps-container ps-container-narrow">
          <div className="ps-section-head">
            <h2>Indicative Diagnostic & Laboratory Tariffs</h2>
            <p className="ps-muted">
              Prices are indicative and may change; the cashier's current price list applies. Ask at reception for package and senior-citizen
              rates.
            </p>
          </div>
          <div className="ps-table-wrap">
            <table className="ps-table">
              <thead>
                <tr>
                  <th scope="col">Test / Investigation</th>
                  <th scope="col">Section</th>
                  <th scope="col" className="ps-num">
                    Indicative Price
                  </th>
                </tr>
              </thead>
              <tbody>
                {INDICATIVE_TARIFFS.map((t) => (
                  <tr key={t.test}>
                    <td>{t.test}</td>
                    <td>{t.group}</td>
                    <td className="ps-num">{formatCurrencyBDT(t.price)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </div>
      </section>
    </PublicLayout>
  );
}
