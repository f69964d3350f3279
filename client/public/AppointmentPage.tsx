import { lazy, Suspense } from "react";
import { PageHero, PublicLayout } from "./PublicLayout";

const BookingWizard = lazy(() => import("./BookingWizard"));

export default function AppointmentPage() {
  return (
    <PublicLayout>
      <PageHero
        eyebrow="Online Serial Booking"
        title="Book Doctor Appointment"
        subtitle="Get your OPD consultation serial token and printable slip instantly on screen."
      />
      <section className="ps-section ps-section-tight">
        <div className="ps-container ps-container-narrow">
          <Suspense
            fallback={
              <div className="ps-state-box" aria-busy="true">
                <h2 lang="bn">অনলাইন ডক্টর অ্যাপয়েন্টমেন্ট</h2>
                <p>Loading appointment booking portal...</p>
              </div>
            }
          >
            <BookingWizard />
          </Suspense>
        </div>
      </section>
    </PublicLayout>
  );
}
