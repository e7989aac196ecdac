package System.Restrictions is
   Checked : Integer := 0;
end System.Restrictions;
